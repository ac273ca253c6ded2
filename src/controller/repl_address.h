#pragma once
// The board's station address in what its USB prompt printed back.

#include <optional>
#include <string>
#include <string_view>

namespace korvelt {

// The query written to the board's interactive prompt: 80 bytes, CR LF around the line.
inline constexpr std::string_view STATION_ADDRESS_QUERY =
    "\r\nimport network; print('IP_NOW:', network.WLAN(network.STA_IF).ifconfig()[0])\r\n";

// The prompt echoes the query, marker included, so the address is the first "IP_NOW:" whose
// value (up to the next CR, without blanks) is a dotted IPv4 address other than 0.0.0.0.
// Failing that, a marker with an empty value or 0.0.0.0 means the board has no station
// address: `fallback`. None when no marker has either.
std::optional<std::string> station_address_in_reply(std::string_view reply, const std::string& fallback);

// "a.b.c.d" with four numbers of 0..255.
bool is_dotted_ipv4(std::string_view text);

}  // namespace korvelt
