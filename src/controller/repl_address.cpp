/*
 * Scans a prompt's reply marker by marker and passes each value to a strict address check; the
 * first usable address wins over an unset marker, wherever that one stands.
 */
#include "controller/repl_address.h"

#include "util/convert.h"

namespace korvelt {

bool is_dotted_ipv4(std::string_view text) {
    int parts = 0;
    size_t i = 0;
    while (parts < 4) {
        size_t digits = 0;
        int value = 0;
        // Stopping after three digits keeps value at 999 or below; in "1921.0.0.1" the fourth
        // digit then fails the dot test.
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 3) {
            value = value * 10 + (text[i] - '0');
            ++i;
            ++digits;
        }
        if (digits == 0 || value > 255) return false;
        ++parts;
        if (parts < 4) {
            if (i >= text.size() || text[i] != '.') return false;
            ++i;
        }
    }
    return i == text.size();
}

std::optional<std::string> station_address_in_reply(std::string_view reply, const std::string& fallback) {
    constexpr std::string_view MARKER = "IP_NOW:";
    bool unset_marker = false;
    for (size_t at = reply.find(MARKER); at != std::string_view::npos; at = reply.find(MARKER, at + 1)) {
        const size_t start = at + MARKER.size();
        // Without a CR the value runs to the end of the reply.
        const size_t end = reply.find('\r', start);
        const std::string value = py_strip(reply.substr(start, end == std::string_view::npos ? end : end - start));
        // The echoed query's value is program text, which fits neither branch and is passed over.
        if (value.empty() || value == "0.0.0.0")
            unset_marker = true;
        else if (is_dotted_ipv4(value))
            return value;
    }
    if (unset_marker) return fallback;
    return std::nullopt;
}

}  // namespace korvelt
