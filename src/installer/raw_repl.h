#pragma once
// What the installer says to MicroPython's raw REPL on a board's USB port, byte for byte,
// and how it reads the answers. Pure: nothing here touches a port.

#include <string>
#include <string_view>

namespace korvelt::raw_repl {

inline constexpr std::string_view ENTER_RAW = "\x01";  // Ctrl-A
inline constexpr std::string_view LEAVE_RAW = "\x02";  // Ctrl-B
inline constexpr std::string_view INTERRUPT = "\x03";  // Ctrl-C
inline constexpr std::string_view RUN = "\x04";        // Ctrl-D: run what came since the prompt
inline constexpr size_t WRITE_PIECE = 1024;            // bytes per f.write line
inline constexpr std::string_view FRIENDLY_PROMPT = ">>> ";

// The bytes as MicroPython reads a bytes literal: b'…', or b"…" when they hold a single
// quote and no double quote; also how board replies are shown in the log.
std::string bytes_literal(std::string_view bytes);

// "with open('<target>', 'wb') as f:" and one " f.write(b'…')" line per 1024 bytes (one
// writing b'' for an empty file).
// `target` is one of the studio's own board file names (no quotes, no backslashes).
std::string file_write_command(std::string_view target, std::string_view content);

// {"ssid": "…", "password": "…"}: ASCII only, every other character as \u escapes.
std::string wifi_json(const std::string& ssid, const std::string& key);
// The command that writes wifi_json as wlan.json. The two escapings (JSON, then a quoted
// Python literal) are all that keeps the values from becoming code on the board.
std::string wifi_file_command(const std::string& ssid, const std::string& key);

// Every form in which a pass phrase can come back in a board's reply (as typed, JSON-escaped,
// escaped inside the command's literal) replaced by asterisks; an empty one hides nothing.
std::string mask_secret(std::string_view text, const std::string& secret);

// How the board answered a command and its Ctrl-D.
struct Reply {
    enum Kind { clean, silent, refused } kind = silent;
    std::string line;        // for a refusal: the board's last error line
    bool traceback = false;  // the board ran the command and raised an error
    bool finished = false;   // both closing frames came: nothing more follows
};
// A clean answer is "OK", the program's output, 0x04, an empty error part, 0x04. The
// command's frame begins at the "OK" that starts the reply or follows the raw prompt ">";
// a traceback before it (a program's own, stopped by the interrupt) is no refusal. A board
// or adapter that sends back what it receives puts the echo of `sent` (the command) and its
// 0x04 first: that echo is not the answer, which is judged from after it.
Reply judge_reply(std::string_view reply, std::string_view sent = {});

}  // namespace korvelt::raw_repl
