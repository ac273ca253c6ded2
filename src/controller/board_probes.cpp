/*
 * Two blocking checks of a single subnet host, each returning a value for a hit and nothing for a
 * miss. Both build the address from the plan, leave out skipped ones before any traffic, then do
 * one raw exchange and judge the reply. They share no state, so the caller may run them for
 * different hosts in any order.
 */
#include "controller/board_probes.h"

#include "net/controller_protocol.h"
#include "net/raw_exchange.h"
#include "util/console.h"

namespace korvelt {

using std::chrono::milliseconds;

std::optional<BoardHit> identity_probe(const SweepPlan& plan, int host) {
    const std::string address = sweep_address(plan, host);
    if (is_skipped(plan, address)) return std::nullopt;
    const net::RawReading reading{milliseconds(500), 512, false, 16 * 1024, milliseconds(2000)};
    const auto reply = net::raw_exchange(address, plan.port, net::IDENTITY_PROBE_REQUEST, reading);
    if (!reply) return std::nullopt;
    std::string json_error;
    const auto board = net::read_identity_probe_reply(*reply, &json_error);
    // A reply that names no board is a miss; it is logged only when the reader left a JSON error
    // text.
    if (!board) {
        if (!json_error.empty()) console::line("[Radar] " + address + ": unreadable JSON (" + json_error + ")");
        return std::nullopt;
    }
    console::line("[Radar] board " + board->id + " answers at " + address);
    return BoardHit{address, board->id, board->ssid.value_or("")};
}

std::optional<std::string> presence_probe(const SweepPlan& plan, int host) {
    const std::string address = sweep_address(plan, host);
    if (is_skipped(plan, address)) return std::nullopt;
    const net::RawReading reading{milliseconds(30), 128, true, 128, milliseconds(90)};
    const auto reply = net::raw_exchange(address, plan.port, net::PRESENCE_PROBE_REQUEST, reading);
    if (!reply || !net::presence_probe_hit(*reply)) return std::nullopt;
    return address;
}

}  // namespace korvelt
