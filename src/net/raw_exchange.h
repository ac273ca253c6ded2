#pragma once
// One hand-written request over a TCP connection of its own, for the probes that must send
// exact bytes and read the raw reply. Safe from any thread; touches no Tcl.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace korvelt::net {

struct RawReading {
    // For the connect, the send and each wait for reply bytes.
    std::chrono::milliseconds timeout{500};
    size_t chunk = 512;  // bytes asked for per read
    // One read only (its bytes, none when nothing came in time); else reads until the peer
    // closes or a read times out, keeping what came.
    bool single_read = false;
    // Bounds on a peer that keeps sending: reading stops there with what was read.
    size_t max_bytes = 16 * 1024;
    std::chrono::milliseconds max_total{2000};
};

// Connects to a numeric IPv4 address (host names are refused, nothing is resolved) and
// port, sends `request` whole and reads the reply as `reading` says. None when the address
// is no IPv4 address or the connect, the send or a read fails (refused, unreachable, reset,
// no connection in time); a read that times out only ends the reading. The socket is
// closed on every path.
std::optional<std::string> raw_exchange(std::string_view ipv4, int port, std::string_view request,
                                        const RawReading& reading);

}  // namespace korvelt::net
