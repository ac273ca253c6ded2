#pragma once
// A small application image as esptool writes it: one segment, its checksum byte closing
// the last 16-byte block, so the image check and the catalogue's checksum can be tried on it.

#include <string>

namespace korvelt::testing {

inline std::string one_segment_image(const std::string& data) {
    std::string image = std::string("\xE9\x01\x02\x20", 4) + std::string(20, '\0');
    const auto length = static_cast<unsigned>(data.size());
    image += std::string(4, '\0') + std::string{static_cast<char>(length & 0xFF), static_cast<char>(length >> 8), 0, 0};
    image += data;
    while (image.size() % 16 != 15) image += '\0';
    unsigned sum = 0xEF;
    for (const char c : data) sum ^= static_cast<unsigned char>(c);
    return image + static_cast<char>(sum);
}

}  // namespace korvelt::testing
