#pragma once
// Numbers stored least significant byte first, as flash tables and sound files keep them.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace korvelt {

// The `width` bytes (at most 4) from bytes[at] as an unsigned number; the caller checks the length.
inline std::uint32_t little_endian(std::string_view bytes, std::size_t at, std::size_t width) {
    std::uint32_t value = 0;
    for (std::size_t i = width; i-- > 0;) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

}  // namespace korvelt
