#include "installer/wlan_over_usb.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string_view>

#include "installer/raw_repl.h"
#include "serial/port_claims.h"
#include "serial/serial_link.h"
#include "util/console.h"
#include "util/time_left.h"

namespace korvelt {

namespace {

// Up to `most` bytes within `limit`, ended early once `done` holds for what came: an
// answering board costs no wait.
std::string read_until(serial::SerialLink& link, std::chrono::milliseconds limit, size_t most,
                       const std::function<bool(std::string_view)>& done) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + limit;
    std::string reply;
    while (reply.size() < most && !done(reply)) {
        const auto left = time_left(deadline);
        if (left.count() == 0) break;
        reply += link.read_up_to(most - reply.size(), std::min(left, std::chrono::milliseconds(20)));
    }
    return reply;
}

// The command's answer: up to 1000 bytes besides an echo of the command, ended by its
// closing frame.
std::string read_reply(serial::SerialLink& link, std::string_view command, std::chrono::milliseconds limit) {
    return read_until(link, limit, command.size() + raw_repl::RUN.size() + 1000,
                      [command](std::string_view reply) { return raw_repl::judge_reply(reply, command).finished; });
}

// A busy program takes the interrupt late, with its last output and a traceback: all of it
// is read up to the friendly prompt (within a bound), so none of it is taken for the answer
// to the command.
void read_interrupt_answer(serial::SerialLink& link, const Pacing& pacing) {
    read_until(link, pacing.bound(INTERRUPT_ANSWER_SECONDS), 64 * 1024,
               [](std::string_view text) { return text.find(raw_repl::FRIENDLY_PROMPT) != std::string_view::npos; });
}

}  // namespace

std::optional<std::string> wlan_refusal(std::string_view reply, std::string_view command, const std::string& port) {
    const raw_repl::Reply verdict = raw_repl::judge_reply(reply, command);
    if (verdict.kind == raw_repl::Reply::clean) return std::nullopt;
    if (verdict.traceback)
        return "the board refused wlan.json on " + port + " (its reply is not shown: it may hold the pass phrase)";
    return "no confirmation from the board on " + port + " within " + std::to_string(WLAN_CONFIRM_SECONDS) + " s";
}

void give_board_back(serial::SerialLink& link, const Pacing& pacing) {
    try {
        link.write(raw_repl::LEAVE_RAW);
        pacing.pause(0.6);
        link.write(raw_repl::RUN);  // at the friendly prompt: a soft reset, which starts the program
    } catch (const serial::SerialError& e) {
        console::line(std::string("⚠️ [USB] The board could not be given back its program: ") + e.what());
    }
}

void write_wlan_over_usb(const std::string& port, const std::string& ssid, const std::string& key,
                         const Pacing& pacing, const std::function<void(const std::string&)>& log) {
    const std::optional<serial::PortClaim> claim = serial::claim_port(port, "the Wi-Fi provisioning");
    if (!claim) throw PortInUse(port + " is in use by " + serial::port_user(port).value_or("another user"));
    serial::SerialLink link(port, {.baud = 115200,
                                   .read_timeout = pacing.bound(2.0),
                                   .write_timeout = pacing.bound(BOARD_WRITE_SECONDS)});
    link.discard_input();
    link.discard_output();
    link.write(std::string(raw_repl::INTERRUPT) + std::string(raw_repl::INTERRUPT));
    pacing.pause(0.6);
    read_interrupt_answer(link, pacing);
    link.discard_input();
    link.write(raw_repl::ENTER_RAW);
    pacing.pause(0.6);
    const std::string command = raw_repl::wifi_file_command(ssid, key);  // never printed: it holds the key
    log("✍️ [USB] Brenne wlan.json in den Chip-Kernel...");
    link.write(command);
    pacing.pause(0.5);
    link.write(raw_repl::RUN);
    pacing.pause(1.0);
    const std::string reply = read_reply(link, command, pacing.bound(WLAN_CONFIRM_SECONDS - 1.0));
    const std::optional<std::string> refusal = wlan_refusal(reply, command, port);
    console::line("RAW Antwort: " + std::to_string(reply.size()) + " Bytes, " +
                  (refusal ? "not the board's confirmation" : "wlan.json written") +
                  " (the reply is not shown: it may hold the pass phrase)");
    if (refusal) {
        give_board_back(link, pacing);
        throw std::runtime_error(*refusal);
    }
    link.write(raw_repl::RUN);  // at the empty prompt: a soft reset
    pacing.pause(0.6);
    console::line("🔄 [USB] WLAN gespeichert - sende machine.reset()");
    link.write("import machine; machine.reset()\n");
    pacing.pause(0.5);
    link.write(raw_repl::RUN);
    pacing.pause(3.0);
}

}  // namespace korvelt
