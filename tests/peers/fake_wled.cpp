// A stand-in for a board running WLED: its JSON API over plain HTTP on a loopback address.
//
// Usage: fake_wled [--host 127.0.0.1] [--port 0]   (0: a free port)
// It refuses any host outside 127.0.0.0/8, prints "listening http=P" once it listens, and
// exits when its standard input closes. A path without answers gets 404.
//
// Commands on standard input, one per line, each answered by "ok <command>"; bodies are
// given as hex ("-" for none):
//   answer <path> <status> <hex>   queued for the path; the last one queued repeats
//   dump                           "request <method> <path> <user-agent> <accept>
//                                  <content-type> <body>" per request in order, all hex
//   reset                          answers and requests cleared

#include <httplib.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <iostream>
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
};

std::mutex g_mutex;
std::map<std::string, std::deque<Answer>> g_answers;
std::vector<std::string> g_requests;

void respond(const httplib::Request& request, httplib::Response& response) {
    std::lock_guard lock(g_mutex);
    g_requests.push_back("request " + hex_text(request.method) + " " + hex_text(request.path) + " " +
                         hex_text(request.get_header_value("User-Agent")) + " " +
                         hex_text(request.get_header_value("Accept")) + " " +
                         hex_text(request.get_header_value("Content-Type")) + " " + hex_text(request.body));
    auto queue = g_answers.find(request.path);
    if (queue == g_answers.end() || queue->second.empty()) {
        response.status = 404;
        response.set_content("{\"error\":\"not found\"}", "application/json");
        return;
    }
    const Answer answer = queue->second.front();
    if (queue->second.size() > 1) queue->second.pop_front();
    response.status = answer.status;
    response.set_content(answer.body, "application/json");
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
    if (!read_peer_options(argc, argv, "fake_wled", options)) return 2;
    httplib::Server server;
    server.Get(".*", respond);
    server.Post(".*", respond);
    return serve_until_input_ends(server, options, "fake_wled", "http", command);
}
