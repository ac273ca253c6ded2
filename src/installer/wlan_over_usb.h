#pragma once
// The board's Wi-Fi file, wlan.json, written through MicroPython's raw REPL on its USB port:
// one exchange for the Wi-Fi dialog's USB road and the sidebar's credentials, and one
// judgement of the board's answer that the installation shares.

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "serial/serial_link.h"
#include "util/pacing.h"

namespace korvelt {

// How long the board has to confirm the wlan.json command once it was run.
inline constexpr int WLAN_CONFIRM_SECONDS = 3;
// How long a busy program may take to stop at the interrupt and show the friendly prompt.
inline constexpr double INTERRUPT_ANSWER_SECONDS = 5.0;

// Why the board on `port` did not confirm the wlan.json command, judged from its reply to it;
// none when it did. Only a traceback in the command's own frame is a refusal: any other
// answer did not finish within the wait, and the board may yet store the file. The reason
// never quotes the reply, which may hold the pass phrase. `command` is what was sent (its
// echo is no answer).
std::optional<std::string> wlan_refusal(std::string_view reply, std::string_view command, const std::string& port);

// A board left in its raw REPL after an answer that was not the confirmation gets its
// program back: out of the raw REPL (Ctrl-B) and a soft reset (Ctrl-D). Nothing else is
// written; a port that fails meanwhile is left as it is.
void give_board_back(serial::SerialLink& link, const Pacing& pacing);

// Writes within this long each (the installation's bound for a board's link): a board that
// stopped reading ends the exchange instead of holding it.
inline constexpr double BOARD_WRITE_SECONDS = 5.0;

// The exchange on `port` (115200 8N1, DTR and RTS up, reads wait 2 s, writes within 5 s):
// interrupt (its answer read up to the friendly prompt), raw REPL, the wlan.json command
// and its run; when the board answers that it wrote the file, a soft reset and
// machine.reset(), else give_board_back. `log` gets the
// studio's log lines. The port is claimed for the exchange: throws PortInUse when another
// user holds it (nothing is written), serial::SerialError when the port cannot be opened or
// goes away, and std::runtime_error with wlan_refusal's reason when the board did not
// confirm the file; the port is closed in every case.
void write_wlan_over_usb(const std::string& port, const std::string& ssid, const std::string& key,
                         const Pacing& pacing, const std::function<void(const std::string&)>& log);

class PortInUse : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace korvelt
