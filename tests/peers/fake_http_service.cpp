// A scripted HTTP service on a loopback address: it stands in for a board's WLED API and for
// the assistant's AI and speech services. It answers each path as scripted and records every
// request.
//
// Usage: fake_http_service [--host 127.0.0.1] [--port 0]   (0: a free port)
// It refuses any host outside 127.0.0.0/8, prints "listening http=P" once it listens, and
// exits when its standard input closes. A path without answers gets 404.
//
// Commands on standard input, one per line, each answered by "ok <command>"; bodies are
// given as hex ("-" for none):
//   answer <path> <status> <hex> [<hold ms> [<piece> <gap ms>]]
//             queued for the path (the last one repeats); held that long before it is
//             sent, and then sent `piece` bytes at a time, `gap ms` apart
//   dump      "request <method> <target> <user-agent> <accept> <content-type>
//             <x-goog-api-key> <body>" per request in arrival order, all hex; the target
//             is the path and the query
//   reset     answers and requests cleared

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "hex_text.h"
#include "http_serving.h"
#include "peer_output.h"

namespace {

struct Answer {
    int status = 200;
    std::string body;
    int hold_ms = 0;
    size_t piece = 0;  // 0: all at once
    int gap_ms = 0;
};

std::mutex g_mutex;
std::map<std::string, std::deque<Answer>> g_answers;
std::vector<std::string> g_requests;

std::string target_of(const httplib::Request& request) {
    std::string target = request.path;
    char joint = '?';
    for (const auto& [name, value] : request.params) {
        target += joint + name + "=" + value;
        joint = '&';
    }
    return target;
}

void respond(const httplib::Request& request, httplib::Response& response) {
    Answer answer{404, "{\"error\":\"not found\"}"};
    {
        std::lock_guard lock(g_mutex);
        std::string line = "request";
        for (const std::string& field :
             {request.method, target_of(request), request.get_header_value("User-Agent"),
              request.get_header_value("Accept"), request.get_header_value("Content-Type"),
              request.get_header_value("x-goog-api-key"), request.body})
            line += " " + hex_text(field);
        g_requests.push_back(line);
        auto queue = g_answers.find(request.path);
        if (queue != g_answers.end() && !queue->second.empty()) {
            answer = queue->second.front();
            if (queue->second.size() > 1) queue->second.pop_front();
        }
    }
    if (answer.hold_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(answer.hold_ms));
    response.status = answer.status;
    if (answer.piece == 0 || answer.body.empty()) {
        response.set_content(answer.body, "application/json");
        return;
    }
    response.set_content_provider(answer.body.size(), "application/json",
                                  [answer](size_t offset, size_t, httplib::DataSink& sink) {
                                      if (offset > 0) std::this_thread::sleep_for(std::chrono::milliseconds(answer.gap_ms));
                                      return sink.write(answer.body.data() + offset,
                                                        std::min(answer.piece, answer.body.size() - offset));
                                  });
}

void command(const std::string& line) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    std::lock_guard lock(g_mutex);
    if (word == "answer") {
        std::string path, hex;
        Answer answer;
        in >> path >> answer.status >> hex;
        if (!(in >> answer.hold_ms)) answer.hold_ms = 0;
        if (!(in >> answer.piece >> answer.gap_ms)) answer.piece = 0;
        answer.body = bytes_of_hex(hex);
        g_answers[path].push_back(answer);
    } else if (word == "dump") {
        for (const std::string& request : g_requests) say(request);
    } else if (word == "reset") {
        g_answers.clear();
        g_requests.clear();
    } else {
        say("error unknown command " + word);
        return;
    }
    say("ok " + word);
}

}  // namespace

int main(int argc, char** argv) {
    PeerOptions options{"127.0.0.1"};
    if (!read_peer_options(argc, argv, "fake_http_service", options)) return 2;
    httplib::Server server;
    server.Get(".*", respond);
    server.Post(".*", respond);
    return serve_until_input_ends(server, options, "fake_http_service", "http", command);
}
