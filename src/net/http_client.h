#pragma once
// The studio's one HTTP client (libcurl): one request on a connection of its own, no retry.
// Safe from any thread; touches no Tcl.

#include <chrono>
#include <string>

namespace korvelt::net {

struct HttpRequest {
    std::string method = "GET";  // GET, POST, DELETE
    std::string url;
    std::string body;          // sent as it is when not empty (or when json_body is set)
    bool json_body = false;    // adds "Content-Type: application/json", the only header of our own
    std::chrono::milliseconds timeout{5000};  // for connecting and for the whole reply
    // Set when the request could not be built (an address that is no host): the exchange
    // then fails at once with this text, sending nothing.
    std::string refused;
};

struct HttpResponse {
    bool answered = false;  // a status line came back; false for every failure of the exchange
    long status = 0;
    std::string body;
    std::string error;      // what went wrong when not answered
};

// Makes the one exchange. Never throws.
HttpResponse http_exchange(const HttpRequest& request);

// Readies libcurl; main calls it before any thread starts (later calls do nothing).
void http_global_init();

}  // namespace korvelt::net
