#pragma once
// The peers' dumps give bytes as lower-case hex ("-" for none), so any byte fits on a line.

#include <string>

inline std::string hex_text(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out.empty() ? "-" : out;
}
