// A stand-in for the controller board on a loopback address: its HTTP API and its UDP live
// stream, a small board behind them, replies scripted per path, and a record of everything
// it was sent.
//
// Usage: fake_controller [--host 127.0.0.2] [--http-port 0] [--udp-port 0]   (0: a free port)
//                        [--private-network yes]
// It refuses any host outside 127.0.0.0/8, unless a test running in a network namespace of
// its own (tests/support/private_network.h) asks for one of that namespace. It prints "listening http=P udp=Q" once it listens,
// and exits when its standard input closes (or on SIGTERM).
//
// The board: POST /api/presets stores `profile_name` (a sixth gets 409 no_free_slots);
// DELETE /api/delete_active_template drops the last stored, /api/delete_schedule all;
// /api/live_control keeps the levels that telemetry reports as `pwm`; /api/sync_time
// answers `rtc` from the posted time; /api/hardware_id, /api/telemetry, /api/templates,
// /api/set_active_template (404 for an unknown name) and /api/reset.
//
// Commands on standard input, one per line, each answered by one line "ok <command>" (or
// "error <text>"):
//   reply <path> <status> [<body>]   answer the path with this status and body from now on
//   padded <path> <status> <bytes> <body>
//                                    the same, the body padded with spaces to that many bytes
//   delay <path> <ms>                answer the path only after ms
//   hang <path> | close <path> | garbage <path> | html <path>
//                                    never answer / close unanswered / send bytes that are
//                                    no HTTP / answer 200 with an HTML page
//   type <path> <content-type>       the answer's Content-Type header
//   chunked <path>                   the answer's body in chunked transfer encoding
//   split <path> <bytes> <ms>        the first bytes of the answer, a pause, then the rest
//   hold <path>                      the connection kept open after the answer
//   endless <path>                   after the answer's head, body bytes until the peer goes
//   unscript <path>                  back to the board's own answer
//   stop | resume                    stop listening (connections are refused) / listen again
//   dump                             "record <kind> <method> <path> <headers-hex> <body-hex>"
//                                    per record in arrival order (kind http or udp), then ok
//   wait <path> <count> <ms>         "ok wait" once that many records of the path (or "udp")
//                                    have come, "timeout wait" when the time runs out first
//   reset                            records, scripts and the board's state cleared; listening

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "hex_text.h"
#include "http_serving.h"
#include "peer_output.h"

namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

struct Script {
    enum Action { ANSWER, HANG, CLOSE, GARBAGE, HTML, ENDLESS } action = ANSWER;
    std::optional<int> status;  // none: the board's own answer
    std::string body;
    int delay_ms = 0;
    std::string content_type = "application/json";
    bool chunked = false, hold = false;
    size_t split_at = 0;  // 0: sent whole
    int split_ms = 0;
};

struct Record {
    std::string kind, method, path, headers, body;
};

std::mutex g_mutex;
std::condition_variable g_changed;
std::vector<Record> g_records;
std::map<std::string, Script> g_scripts;
unsigned g_generation = 0;  // bumped by reset: hanging connections let go

// The board.
std::vector<std::string> g_presets;
std::optional<std::string> g_active_template;
Json g_live_levels = Json::array({0, 0, 0, 0, 0});

void add_record(Record record) {
    std::lock_guard lock(g_mutex);
    g_records.push_back(std::move(record));
    g_changed.notify_all();
}

std::optional<Json> json_of(const std::string& body) {
    try {
        return Json::parse(body);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

Json rtc_of(const Json& posted) {
    if (posted.contains("year")) {
        return Json::array({posted.value("year", 0), posted.value("month", 0), posted.value("day", 0), 0,
                            posted.value("hour", 0), posted.value("minute", 0), posted.value("second", 0), 0});
    }
    const std::time_t t = posted.value("timestamp", 0LL);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return Json::array({tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, (tm.tm_wday + 6) % 7, tm.tm_hour, tm.tm_min,
                        tm.tm_sec, 0});
}

// The board's own answer; called with g_mutex held.
std::pair<int, std::string> board_answer(const std::string& method, const std::string& path, const std::string& body,
                                         const std::string& host) {
    const std::optional<Json> posted = json_of(body);
    if (path == "/api/presets" && method == "POST") {
        if (!posted || !posted->is_object()) return {400, R"({"message": "invalid_json"})"};
        if (g_presets.size() >= 5) return {409, R"({"message": "no_free_slots"})"};
        g_presets.push_back(posted->value("profile_name", std::string("?")));
        return {200, R"({"status": "ok"})"};
    }
    if (path == "/api/delete_active_template" && method == "DELETE") {
        if (!g_presets.empty()) g_presets.pop_back();
        return {200, R"({"status": "deleted"})"};
    }
    if (path == "/api/delete_schedule" && method == "DELETE") {
        g_presets.clear();
        return {200, R"({"status": "wiped"})"};
    }
    if (path == "/api/live_control" && method == "POST") {
        if (posted && posted->contains("channels")) g_live_levels = (*posted)["channels"];
        return {200, R"({"status": "ok"})"};
    }
    if (path == "/api/sync_time" && method == "POST") {
        if (!posted || !posted->is_object()) return {400, R"({"message": "invalid_json"})"};
        return {200, Json{{"status", "ok"}, {"rtc", rtc_of(*posted)}}.dump()};
    }
    if (path == "/api/hardware_id") return {200, Json{{"hardware_id", "KV-FAKE-" + host}, {"ssid", "FakeNet"}}.dump()};
    if (path == "/api/telemetry")
        return {200, Json{{"tier", "mini"}, {"rssi", -55}, {"temp", 41.5}, {"pwm", g_live_levels}}.dump()};
    if (path == "/api/templates") {
        Json active = g_active_template ? Json(*g_active_template) : Json();
        return {200, Json{{"templates", g_presets}, {"active", active}}.dump()};
    }
    if (path == "/api/set_active_template" && method == "POST") {
        const std::string name = posted && posted->is_object() ? posted->value("template", std::string()) : "";
        for (const std::string& stored : g_presets) {
            if (stored == name) {
                g_active_template = name;
                return {200, R"({"status": "ok"})"};
            }
        }
        return {404, R"({"message": "unknown_template"})"};
    }
    if (path == "/api/reset") return {200, R"({"status": "rebooting"})"};
    return {404, R"({"message": "not_found"})"};
}

void serve(int fd, std::string host) {
    timeval limit{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::string head, body;
    if (!read_request(fd, head, body)) {
        close(fd);
        return;
    }
    std::istringstream request_line(head.substr(0, head.find("\r\n")));
    std::string method, path;
    request_line >> method >> path;
    const std::string headers = head.substr(std::min(head.size(), head.find("\r\n") + 2));
    add_record({"http", method, path, headers, body});

    Script script;
    unsigned generation;
    {
        std::lock_guard lock(g_mutex);
        if (const auto found = g_scripts.find(path); found != g_scripts.end()) script = found->second;
        generation = g_generation;
    }
    // A connection kept open lets go at the next reset (or after two minutes).
    auto wait_for_reset = [&] {
        std::unique_lock lock(g_mutex);
        g_changed.wait_for(lock, 120s, [&] { return g_generation != generation; });
    };
    if (script.delay_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(script.delay_ms));
    std::string reply;
    switch (script.action) {
        case Script::HANG: wait_for_reset(); break;
        case Script::CLOSE: break;
        case Script::GARBAGE: reply = "\x01\x02 this is no HTTP \xff\xfe\r\n\r\n"; break;
        case Script::HTML:
            reply = http_reply(200, "<html><head><script>x()</script></head><body>tier mac hardware_id</body></html>",
                               "text/html");
            break;
        case Script::ENDLESS: {
            send_all(fd, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n{\"tier\": \"");
            const std::string filler(256, 'x');
            while (send_all(fd, filler)) {
                std::lock_guard lock(g_mutex);
                if (g_generation != generation) break;
            }
            break;
        }
        case Script::ANSWER: {
            std::lock_guard lock(g_mutex);
            auto [status, text] = board_answer(method, path, body, host);
            if (script.status) {
                status = *script.status;
                text = script.body;
            }
            reply = http_reply(status, text, script.content_type.c_str(), script.chunked);
            break;
        }
    }
    if (script.split_at > 0 && script.split_at < reply.size()) {
        send_all(fd, reply.substr(0, script.split_at));
        std::this_thread::sleep_for(std::chrono::milliseconds(script.split_ms));
        reply.erase(0, script.split_at);
    }
    if (!reply.empty()) send_all(fd, reply);
    if (script.hold) wait_for_reset();
    close(fd);
}

// Listening, stopped and resumed from the command loop.
std::mutex g_listen_mutex;
std::condition_variable g_listen_changed;
bool g_want_listening = true, g_listening = false;

void listen_loop(sockaddr_in addr, int fd, std::string host) {
    for (;;) {
        bool want;
        {
            std::lock_guard lock(g_listen_mutex);
            want = g_want_listening;
            if (!want && fd >= 0) {
                close(fd);
                fd = -1;
            }
            if (want && fd < 0) fd = bind_tcp(addr);
            g_listening = fd >= 0;
            g_listen_changed.notify_all();
        }
        if (fd < 0) {
            std::this_thread::sleep_for(10ms);
            continue;
        }
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        const int client = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0) std::thread(serve, client, host).detach();
    }
}

void set_listening(bool on) {
    std::unique_lock lock(g_listen_mutex);
    g_want_listening = on;
    g_listen_changed.wait_for(lock, 2s, [&] { return g_listening == on; });
}

void udp_loop(int fd) {
    char buf[65536];
    for (;;) {
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n >= 0) add_record({"udp", "-", "udp", "", std::string(buf, static_cast<size_t>(n))});
    }
}

size_t count_of(const std::string& path) {
    size_t n = 0;
    for (const Record& r : g_records) n += r.path == path;
    return n;
}

void command(const std::string& line) {
    std::istringstream in(line);
    std::string word, path;
    in >> word;
    std::lock_guard lock(g_mutex);
    auto script_action = [&](Script::Action action) {
        in >> path;
        g_scripts[path].action = action;
    };
    if (word == "reply" || word == "padded") {
        int status = 0;
        size_t size = 0;
        in >> path >> status;
        if (word == "padded") in >> size;
        std::string body;
        std::getline(in, body);
        if (!body.empty() && body.front() == ' ') body.erase(0, 1);
        if (body.size() < size) body.append(size - body.size(), ' ');
        Script& s = g_scripts[path];
        s.action = Script::ANSWER;
        s.status = status;
        s.body = body;
    } else if (word == "delay") {
        int ms = 0;
        in >> path >> ms;
        g_scripts[path].delay_ms = ms;
    } else if (word == "hang") {
        script_action(Script::HANG);
    } else if (word == "close") {
        script_action(Script::CLOSE);
    } else if (word == "garbage") {
        script_action(Script::GARBAGE);
    } else if (word == "html") {
        script_action(Script::HTML);
    } else if (word == "endless") {
        script_action(Script::ENDLESS);
    } else if (word == "type") {
        in >> path;
        in >> g_scripts[path].content_type;
    } else if (word == "chunked") {
        in >> path;
        g_scripts[path].chunked = true;
    } else if (word == "hold") {
        in >> path;
        g_scripts[path].hold = true;
    } else if (word == "split") {
        in >> path;
        in >> g_scripts[path].split_at >> g_scripts[path].split_ms;
    } else if (word == "unscript") {
        in >> path;
        g_scripts.erase(path);
    } else if (word == "dump") {
        for (const Record& r : g_records)
            say("record " + r.kind + " " + r.method + " " + r.path + " " + hex_text(r.headers) + " " + hex_text(r.body));
    } else if (word == "reset") {
        g_records.clear();
        g_scripts.clear();
        g_presets.clear();
        g_active_template.reset();
        g_live_levels = Json::array({0, 0, 0, 0, 0});
        ++g_generation;
        g_changed.notify_all();
    } else if (word != "stop" && word != "resume" && word != "wait") {
        say("error unknown command " + word);
        return;
    }
    if (word != "wait" && word != "stop" && word != "resume" && word != "reset") say("ok " + word);
}

}  // namespace

// Inside a test's own network namespace, where nothing leaves: any IPv4 address of it.
std::optional<sockaddr_in> private_network_address(const std::string& host, int port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET, host.c_str(), &addr.sin_addr) != 1) return std::nullopt;
    return addr;
}

int main(int argc, char** argv) {
    std::string host = "127.0.0.2";
    int http_port = 0, udp_port = 0;
    bool private_network = false;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--host") == 0) {
            host = argv[i + 1];
        } else if (std::strcmp(argv[i], "--private-network") == 0) {
            private_network = std::strcmp(argv[i + 1], "yes") == 0;
        } else if (std::strcmp(argv[i], "--http-port") == 0) {
            http_port = std::atoi(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--udp-port") == 0) {
            udp_port = std::atoi(argv[i + 1]);
        } else {
            std::fprintf(stderr, "fake_controller: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    std::optional<sockaddr_in> loopback = loopback_address(host, http_port);
    if (!loopback && private_network) loopback = private_network_address(host, http_port);
    if (!loopback) {
        std::fprintf(stderr, "fake_controller: %s is not a loopback address\n", host.c_str());
        return 2;
    }
    sockaddr_in addr = *loopback;
    signal(SIGPIPE, SIG_IGN);

    const int tcp = bind_tcp(addr);
    socklen_t len = sizeof addr;
    if (tcp < 0 || getsockname(tcp, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        std::fprintf(stderr, "fake_controller: cannot listen on %s:%d\n", host.c_str(), http_port);
        return 2;
    }
    sockaddr_in udp_addr = addr;
    udp_addr.sin_port = htons(static_cast<uint16_t>(udp_port));
    const int udp = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    len = sizeof udp_addr;
    if (udp < 0 || bind(udp, reinterpret_cast<sockaddr*>(&udp_addr), sizeof udp_addr) != 0 ||
        getsockname(udp, reinterpret_cast<sockaddr*>(&udp_addr), &len) != 0) {
        std::fprintf(stderr, "fake_controller: cannot bind UDP on %s:%d\n", host.c_str(), udp_port);
        return 2;
    }

    std::thread(listen_loop, addr, tcp, host).detach();
    std::thread(udp_loop, udp).detach();
    say("listening http=" + std::to_string(ntohs(addr.sin_port)) + " udp=" + std::to_string(ntohs(udp_addr.sin_port)));

    for (std::string line; std::getline(std::cin, line);) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == "stop" || word == "resume") {
            set_listening(word == "resume");
            say("ok " + word);
        } else if (word == "reset") {
            command(line);
            set_listening(true);
            say("ok reset");
        } else if (word == "wait") {
            std::string path;
            size_t count = 0;
            int ms = 0;
            in >> path >> count >> ms;
            std::unique_lock lock(g_mutex);
            const bool reached =
                g_changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return count_of(path) >= count; });
            lock.unlock();
            say(reached ? "ok wait" : "timeout wait");
        } else if (!word.empty()) {
            command(line);
        }
    }
    std::fflush(stdout);
    _exit(0);  // stdin closed: the test is over; connection threads are left behind
}
