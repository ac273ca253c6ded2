#pragma once
// One UDP datagram to a controller, fire and forget. Safe from any thread; touches no Tcl.

#include <chrono>
#include <string_view>

namespace korvelt::net {

// Sends `payload` once to a numeric IPv4 address ("192.168.4.1"; host names are refused, so
// no name lookup ever blocks the caller) and port, through a socket of its own that is
// closed again. The send may block for at most `limit`. False when the address or port is
// not valid or the send fails or times out; nothing is reported.
bool send_udp_datagram(std::string_view ipv4, int port, std::string_view payload, std::chrono::milliseconds limit);

}  // namespace korvelt::net
