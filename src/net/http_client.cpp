/*
 * Runs each HTTP exchange on its own libcurl easy handle and folds every outcome into an
 * HttpResponse. http_exchange sets the options and starts the transfer; during it libcurl calls
 * back into collect or hand_over for the body and into watch_progress for stalls, low rates and
 * interrupts. A callback can only abort, so it leaves the reason as a flag in Collected or
 * StallWatch, both locals of http_exchange, which reads the flags once the transfer is over.
 * Exchanges share nothing but the one-time library setup.
 */
#include "net/http_client.h"

#include <curl/curl.h>

#include <mutex>

#include "util/interrupt.h"
#include "util/safe_file.h"
#include "util/settings.h"

namespace korvelt::net {

namespace {

// `body` refers to the response's own string, so the pieces land there without a further copy.
struct Collected {
    std::string& body;
    std::size_t limit;
    bool too_large = false;
};

size_t collect(char* data, size_t size, size_t count, void* out) {
    auto& collected = *static_cast<Collected*>(out);
    // Tested before appending, so the body never outgrows the limit: with a limit of 10 and 8
    // bytes held, 2 more fit and 3 are refused. Returning less than was offered makes libcurl end
    // the transfer with a write error.
    if (collected.body.size() + size * count > collected.limit) {
        collected.too_large = true;
        return 0;
    }
    collected.body.append(data, size * count);
    return size * count;
}

// `max_body` is not applied on this path; a receiver that needs a limit returns false to stop.
size_t hand_over(char* data, size_t size, size_t count, void* sink) {
    const auto& on_body = *static_cast<const std::function<bool(std::string_view)>*>(sink);
    try {
        return on_body(std::string_view(data, size * count)) ? size * count : 0;
    } catch (...) {
        return 0;  // nothing may unwind through libcurl
    }
}

// Ends a transfer that has gone without a byte for longer than its limit (curl's own
// low-speed check averages over seconds, so a burst followed by silence passes it), or
// one the user interrupted.
// It also ends one whose bytes come slower than its least rate over a window.
struct StallWatch {
    // http_exchange fills the first four members by position, so their order must match its
    // initializer.
    std::chrono::milliseconds limit;  // 0: no limit
    bool stop_on_interrupt = false;
    std::size_t min_rate = 0;  // bytes a second; 0: none
    std::chrono::milliseconds rate_window{0};
    // No byte count equals -1, so the first callback counts as progress and starts the silence
    // clock.
    curl_off_t seen = -1;
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
    // Initialized from `last`, so it has to be declared after it.
    std::chrono::steady_clock::time_point window_start = last;
    curl_off_t window_bytes = 0;
    bool tripped = false;
    bool too_slow = false;
    bool interrupted = false;

    bool watching() const { return limit.count() > 0 || stop_on_interrupt || (min_rate > 0 && rate_window.count() > 0); }
};

bool below_rate(StallWatch& watch, curl_off_t moved, std::chrono::steady_clock::time_point now) {
    // Nothing is judged until a full window has passed.
    if (watch.min_rate == 0 || watch.rate_window.count() <= 0 || now - watch.window_start < watch.rate_window) return false;
    const double seconds = std::chrono::duration<double>(now - watch.window_start).count();
    // Uses the time really elapsed, since callbacks do not land exactly on the window's end: at
    // 1000 bytes a second and a 10 s window checked after 10.5 s, 10500 bytes are needed.
    if (static_cast<double>(moved - watch.window_bytes) < static_cast<double>(watch.min_rate) * seconds) return true;
    // Each window passed starts a new count, so an early burst cannot make up for a slow stretch
    // later.
    watch.window_start = now;
    watch.window_bytes = moved;
    return false;
}

// A nonzero return aborts the transfer. Bytes of both directions are added up, so a long upload
// counts as progress too.
int watch_progress(void* watch_data, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sent) {
    auto& watch = *static_cast<StallWatch*>(watch_data);
    if (watch.stop_on_interrupt && interrupt_requested()) {
        watch.interrupted = true;
        return 1;
    }
    const auto now = std::chrono::steady_clock::now();
    // Comes before the return for a missing stall limit, so the least rate also works on its own.
    if ((watch.too_slow = below_rate(watch, received + sent, now))) return 1;
    if (watch.limit.count() <= 0) return 0;
    if (received + sent != watch.seen) {
        watch.seen = received + sent;
        watch.last = now;
        return 0;
    }
    watch.tripped = now - watch.last > watch.limit;
    return watch.tripped ? 1 : 0;
}

// The system's anchors followed by the extra ones; empty when there are no extra ones.
std::string trust_anchors() {
    const auto extra = settings::get("KORVELT_CA_BUNDLE");
    // Empty means the caller sets no anchors and libcurl keeps its default ones.
    if (!extra) return {};
    std::string anchors;
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    // The blob set later replaces libcurl's default file, so the system's anchors have to be put
    // in front. The `cainfo` member exists only from this version of the struct on, hence the test
    // of `age` first.
    if (info->age >= CURLVERSION_NINTH && info->cainfo) {
        try {
            // The line break keeps the last line of this file apart from the first of the next.
            anchors = read_text_file(info->cainfo) + "\n";
        } catch (const FileError&) {
        }
    }
    try {
        anchors += read_text_file(*extra);
    } catch (const FileError&) {
    }
    return anchors;
}

}  // namespace

void http_global_init() {
    // Threads that arrive during the first call wait until it is complete.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpResponse http_exchange(const HttpRequest& request) {
    HttpResponse response;
    if (!request.refused.empty()) {
        response.error = request.refused;
        return response;
    }
    http_global_init();
    CURL* curl = curl_easy_init();
    if (!curl) {
        response.error = "the HTTP client could not start";
        return response;
    }
    Collected collected{response.body, request.max_body};
    curl_slist* headers = nullptr;
    // Large bodies would otherwise wait for "100 Continue", which the board never sends.
    headers = curl_slist_append(headers, "Expect:");
    if (request.json_body) headers = curl_slist_append(headers, "Content-Type: application/json");

    for (const std::string& header : request.headers) headers = curl_slist_append(headers, header.c_str());

    const long timeout_ms = static_cast<long>(request.timeout.count());
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    // Keeps libcurl from using signals for its timeouts, which a program with several threads
    // cannot have.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeout_ms);
    StallWatch stall{request.stall_timeout, request.stop_on_interrupt, request.min_bytes_per_second, request.rate_window};
    // libcurl calls the progress function only while NOPROGRESS is off, so both are set together.
    if (stall.watching()) {
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, watch_progress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &stall);
    }
    // A total limit wins; without one, `timeout` covers the whole exchange unless a stall limit is
    // set. With the defaults an exchange ends after 5 s; with only a stall limit of 30 s it has no
    // overall end.
    if (request.total_timeout.count() > 0)
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.total_timeout.count()));
    else if (request.stall_timeout.count() <= 0)
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeout_ms);
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, request.protocols.c_str());
    if (request.follow_redirects) {
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 30L);
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, request.protocols.c_str());
    }
    const std::string anchors = trust_anchors();
    if (!anchors.empty()) {
        // With NOCOPY libcurl reads straight from `anchors`, which therefore has to outlive the
        // transfer and may not be changed after this.
        curl_blob blob{const_cast<char*>(anchors.data()), anchors.size(), CURL_BLOB_NOCOPY};
        curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &blob);
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (request.on_body) {
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, hand_over);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &request.on_body);
    } else {
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &collected);
    }
    if (request.method == "POST" || !request.body.empty() || request.json_body) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // The body is not copied, so `request` must stay unchanged until the transfer ends. The
        // explicit size lets a body contain zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
    }
    // Replaces only the method word: a DELETE with a body is sent the way a POST is, but named
    // DELETE.
    if (request.method != "GET" && request.method != "POST")
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());

    const CURLcode code = curl_easy_perform(curl);
    if (code == CURLE_OK) {
        response.answered = true;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
        const char* type = nullptr;
        if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) response.content_type = type;
    } else if (collected.too_large) {
        // libcurl reports a failure here because collect stopped it, yet a status had arrived, so
        // this counts as an answer without a body.
        response.answered = true;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
        response.body.clear();
        response.error = "the reply is larger than " + std::to_string(request.max_body) + " bytes";
    } else {
        response.interrupted = stall.interrupted;
        // The flags are asked before libcurl's text, which would say only that a callback aborted.
        // Times are rounded up to whole seconds: 1500 ms reads as "2 s".
        response.error = stall.interrupted ? "interrupted"
                         : stall.tripped
                             ? "no data came for " + std::to_string((request.stall_timeout.count() + 999) / 1000) + " s"
                         : stall.too_slow ? "less than " + std::to_string(request.min_bytes_per_second) +
                                                " bytes a second came for " +
                                                std::to_string((request.rate_window.count() + 999) / 1000) + " s"
                         : curl_easy_strerror(code);
        // Drops a partly received body so that it cannot pass for a whole one.
        response.body.clear();
    }
    // libcurl uses the list without copying it, so it is freed only after the transfer.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return response;
}

}  // namespace korvelt::net
