#pragma once
// The studio's one HTTP client (libcurl): one request on a connection of its own, no retry.
// Safe from any thread; touches no Tcl. HTTPS trusts the system's anchors and, beside
// them, those of the file KORVELT_CA_BUNDLE names.

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace korvelt::net {

// No reply the studio asks for is legitimately larger.
inline constexpr std::size_t MAX_REPLY_BYTES = 4u << 20;

struct HttpRequest {
    std::string method = "GET";  // GET, POST, DELETE
    std::string url;
    std::string body;          // sent as it is when not empty (or when json_body is set)
    bool json_body = false;    // adds "Content-Type: application/json", the only header of our own
    std::chrono::milliseconds timeout{5000};  // for connecting and for the whole reply
    // Set: `timeout` bounds only the connecting, and the reply may take as long as its
    // bytes keep coming; it fails after this long without any (checked about once a second).
    std::chrono::milliseconds stall_timeout{0};
    // Set: the whole exchange fails after this long, however its bytes come (a peer sending
    // one byte a second holds it no longer); `timeout` then bounds only the connecting.
    std::chrono::milliseconds total_timeout{0};
    // Set: the reply fails when fewer than `min_bytes_per_second` came on average over
    // `rate_window` (checked about once a second), however long the whole transfer takes.
    std::size_t min_bytes_per_second = 0;
    std::chrono::milliseconds rate_window{0};
    // A collected body longer than this is not taken: the exchange counts as answered, with
    // its status, an empty body (which every reader refuses as a bad reply) and `error`
    // saying why.
    std::size_t max_body = MAX_REPLY_BYTES;
    std::vector<std::string> headers;  // "Name: value" lines of the caller's own
    // The schemes the address may use, and any redirect, which is followed only when asked.
    std::string protocols = "http,https";
    bool follow_redirects = false;
    // Set: the body is handed over here piece by piece instead of being collected; false
    // ends the exchange as failed.
    std::function<bool(std::string_view piece)> on_body;
    // Set when the request could not be built (an address that is no host): the exchange
    // then fails at once with this text, sending nothing.
    std::string refused;
    // Ctrl+C in a console tool (util/interrupt.h) ends the exchange within a second, as
    // failed and `interrupted`.
    bool stop_on_interrupt = false;
};

struct HttpResponse {
    bool answered = false;  // a status line came back; false for every failure of the exchange
    long status = 0;
    std::string body;
    std::string error;      // what went wrong when not answered, or why an answer's body was not taken
    bool interrupted = false;
    std::string content_type;  // the answer's Content-Type header, as sent; empty without one
};

// Makes the one exchange. Never throws.
HttpResponse http_exchange(const HttpRequest& request);

// Readies libcurl; main calls it before any thread starts (later calls do nothing).
void http_global_init();

}  // namespace korvelt::net
