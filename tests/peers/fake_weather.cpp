// A stand-in for the public weather service on a loopback address: it answers every
// request the same way, as scripted, and records each request's target (path and query).
//
// Usage: fake_weather [--host 127.0.0.2] [--port 0]   (0: a free port)
// It refuses any host outside 127.0.0.0/8, prints "listening http=P" once it listens, and
// exits when its standard input closes.
//
// Answers: by default a real-shaped forecast reply with cloud_cover 26 and weather_code 3.
// Commands on standard input, one per line, each answered by "ok <command>":
//   current <cloud_cover> <weather_code>   the real-shaped reply with these values
//   reply <status> <body>                  this status and body (one line)
//   html                                   200 with an HTML page
//   hold <ms>                              answer only after ms
//   dump                                   "request <target-hex>" per request in arrival order
//   reset                                  requests cleared, back to the default answer

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "hex_text.h"
#include "http_serving.h"
#include "peer_output.h"

namespace {

std::string real_shaped(const std::string& cloud_cover, const std::string& weather_code) {
    return R"({"latitude":-3.125,"longitude":-60.0,"generationtime_ms":0.03,"utc_offset_seconds":0,)"
           R"("timezone":"GMT","timezone_abbreviation":"GMT","elevation":40.0,)"
           R"("current_units":{"time":"iso8601","interval":"seconds","cloud_cover":"%","weather_code":"wmo code"},)"
           R"("current":{"time":"2026-12-27T12:00","interval":900,"cloud_cover":)" +
           cloud_cover + R"(,"weather_code":)" + weather_code + "}}";
}

struct Answer {
    int status = 200;
    std::string body = real_shaped("26", "3");
    const char* type = "application/json";
    int hold_ms = 0;
};

std::mutex g_mutex;
Answer g_answer;
std::vector<std::string> g_targets;

void serve(int fd) {
    timeval limit{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::string head, body;
    if (read_request(fd, head, body)) {
        std::istringstream request_line(head.substr(0, head.find("\r\n")));
        std::string method, target;
        request_line >> method >> target;
        Answer answer;
        {
            std::lock_guard lock(g_mutex);
            g_targets.push_back(target);
            answer = g_answer;
        }
        if (answer.hold_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(answer.hold_ms));
        send_all(fd, http_reply(answer.status, answer.body, answer.type));
    }
    close(fd);
}

void command(const std::string& line) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    std::vector<std::string> dump;
    {
        std::lock_guard lock(g_mutex);
        if (word == "current") {
            std::string cover, code;
            in >> cover >> code;
            g_answer = Answer{};
            g_answer.body = real_shaped(cover, code);
        } else if (word == "reply") {
            int status = 0;
            in >> status;
            std::string text;
            std::getline(in, text);
            if (!text.empty() && text.front() == ' ') text.erase(0, 1);
            g_answer.status = status;
            g_answer.body = text;
            g_answer.type = "application/json";
        } else if (word == "html") {
            g_answer.status = 200;
            g_answer.body = "<!DOCTYPE html><html><body><h1>Service unavailable</h1></body></html>";
            g_answer.type = "text/html";
        } else if (word == "hold") {
            in >> g_answer.hold_ms;
        } else if (word == "dump") {
            for (const std::string& target : g_targets) dump.push_back("request " + hex_text(target));
        } else if (word == "reset") {
            g_answer = Answer{};
            g_targets.clear();
        } else {
            word = "";
        }
    }
    for (const std::string& entry : dump) say(entry);
    say(word.empty() ? "error unknown command" : "ok " + word);
}

}  // namespace

int main(int argc, char** argv) {
    PeerOptions options{"127.0.0.2"};
    if (!read_peer_options(argc, argv, "fake_weather", options)) return 2;
    signal(SIGPIPE, SIG_IGN);
    const int tcp = bind_tcp(*loopback_address(options.host, options.port));  // checked by the reader
    if (tcp < 0) {
        std::fprintf(stderr, "fake_weather: cannot listen on %s:%d\n", options.host.c_str(), options.port);
        return 2;
    }
    std::thread([tcp] {
        for (;;) {
            const int client = accept4(tcp, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) std::thread(serve, client).detach();
        }
    }).detach();
    say("listening http=" + std::to_string(bound_port(tcp)));

    for (std::string line; std::getline(std::cin, line);)
        if (!line.empty()) command(line);
    std::fflush(stdout);
    _exit(0);  // stdin closed: the test is over
}
