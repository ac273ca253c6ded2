#pragma once
// The board's Wi-Fi file, wlan.json, written through MicroPython's raw REPL on its USB port:
// one exchange for the Wi-Fi dialog's USB road and the sidebar's credentials, and one
// judgement of the board's answer that the installation shares.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "util/pacing.h"

namespace korvelt {

// Why the board on `port` did not take the wlan.json command, judged from its reply to it;
// none when it took it. The reason never quotes the reply, which may hold the pass phrase.
std::optional<std::string> wlan_refusal(std::string_view reply, const std::string& port);

// The exchange on `port` (115200 8N1, DTR and RTS up, reads wait 2 s, writes as long as
// they need): interrupt, raw REPL, the wlan.json command and its run; only when the board
// answers that it wrote the file, a soft reset and machine.reset(). `log` gets the studio's
// log lines. Throws serial::SerialError when the port cannot be opened or goes away, and
// std::runtime_error with wlan_refusal's reason when the board did not take the file; the
// port is closed in every case.
void write_wlan_over_usb(const std::string& port, const std::string& ssid, const std::string& key,
                         const Pacing& pacing, const std::function<void(const std::string&)>& log);

}  // namespace korvelt
