#pragma once
// The fake board's MicroPython: its interactive prompt and raw REPL as an installer meets
// them. Fed the bytes the studio writes, it says what the board writes back, runs the two
// file commands the studio sends (a board file, wlan.json) into a folder, and plays the
// faults the tests ask for.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

class MicroPythonBoard {
public:
    enum class Banner { full, micropython, none, split };

    std::filesystem::path folder;  // where the written files land
    Banner banner = Banner::full;
    bool silent = false;
    int answer_limit = -1;         // commands answered before it falls silent; -1: all
    int vanish_after = -1;         // commands answered before the port goes; -1: never
    std::string refuse_file;       // a board file whose command gets a traceback
    std::string garble_file;       // a board file whose command is answered "OK" and its own echo, unframed
    int late_ms = 0;               // the answer to each command comes this much later
    int busy_ms = 0;               // its program is busy: it takes an interrupt this much later
    bool echo_raw = false;         // sends back every byte it receives in the raw REPL (an echoing adapter)
    int commands = 0;              // commands run so far
    int soft_reboots = 0;          // Ctrl-D at the friendly prompt: the program starts again

    // Writes the board's answer; `later` writes after a pause (the second half of a split
    // banner); `vanish` takes the port away.
    std::function<void(const std::string&)> say;
    std::function<void(const std::string&, std::chrono::milliseconds)> later;
    // Runs fn after a pause, as the board's own next step.
    std::function<void(std::function<void()>, std::chrono::milliseconds)> after;
    std::function<void()> vanish;
    // On its reset the board leaves the bus when leaves_on_reset says so; reenumerate then
    // takes the port away and says the banner once it is back.
    std::function<bool()> leaves_on_reset;
    std::function<void(const std::string&)> reenumerate;

    bool in_raw_repl() const { return raw_; }

    // Its program runs (again) from now on, when it is a busy one.
    void start_program() { program_running_ = busy_ms > 0; }

    void feed(char c) {
        // A busy program reads nothing: what comes meanwhile waits for the prompt, and an
        // interrupt stops it only after a while, with its traceback.
        if (program_running_) {
            held_ += c;
            if (c == '\x03' && !interrupting_) {
                interrupting_ = true;
                after([this] { stop_program(); }, std::chrono::milliseconds(busy_ms));
            }
            return;
        }
        if (raw_) {
            raw_byte(c);
        } else {
            normal_byte(c);
        }
    }

private:
    void stop_program() {
        program_running_ = interrupting_ = false;
        answer("Traceback (most recent call last):\r\n  File \"main.py\", line 48, in <module>\r\nKeyboardInterrupt: "
               "\r\nMicroPython v1.22.2 on 2024-02-22; Generic ESP32 module with ESP32\r\nType \"help()\" for more "
               "information.\r\n>>> ");
        std::string held;
        held.swap(held_);
        held.erase(0, held.find('\x03') + 1);  // the interrupt that stopped it
        for (const char c : held) feed(c);
    }

    void answer(const std::string& text) {
        if (!silent && (answer_limit < 0 || commands <= answer_limit)) say(text);
    }

    void normal_byte(char c) {
        if (c == '\x03') {
            answer("\r\n>>> ");
        } else if (c == '\x01') {
            raw_ = true;
            command_.clear();
            answer("raw REPL; CTRL-B to exit\r\n>");
        } else if (c == '\x04') {
            ++soft_reboots;
            line_.clear();
            answer("MPY: soft reboot\r\nMicroPython v1.22.2 on 2024-02-22; Generic ESP32 module with ESP32\r\n🐠 "
                   "Korvelt controller online\r\n");
            start_program();
        } else if (c == '\r' || c == '\n') {
            if (line_.empty()) return;
            answer(line_ + "\r\n");
            if (line_ == "machine.reset()") {
                boot();
            } else {
                answer(">>> ");
            }
            line_.clear();
        } else {
            line_ += c;
        }
    }

    void raw_byte(char c) {
        if (echo_raw) answer(std::string(1, c));
        if (c == '\x03') {  // at the raw prompt: drops the input so far
            command_.clear();
        } else if (c == '\x01') {
            command_.clear();
            answer("raw REPL; CTRL-B to exit\r\n>");
        } else if (c == '\x02') {
            raw_ = false;
            answer("\r\nMicroPython v1.22.2 on 2024-02-22; Generic ESP32 module with ESP32\r\nType \"help()\" for more "
                   "information.\r\n>>> ");
        } else if (c == '\x04') {
            if (command_.empty()) {
                answer("OK\r\nMPY: soft reboot\r\nraw REPL; CTRL-B to exit\r\n>");
                return;
            }
            ++commands;
            if (!garble_file.empty() && command_.find("open('" + garble_file + "'") != std::string::npos) {
                answer("OK" + command_);
                command_.clear();
                return;
            }
            const std::string error = run(command_);
            command_.clear();
            if (late_ms > 0) {
                if (!silent) later("OK\x04" + error + "\x04>", std::chrono::milliseconds(late_ms));
            } else {
                answer("OK\x04" + error + "\x04>");
            }
            if (vanish_after >= 0 && commands >= vanish_after) vanish();
        } else {
            command_ += c;
        }
    }

    // Runs one command; its error output (a traceback), empty when it went well.
    std::string run(const std::string& command) {
        const std::string first = command.substr(0, command.find('\n'));
        const std::string binary_head = "with open('", binary_tail = "', 'wb') as f:";
        if (first == "with open('wlan.json','w') as f:") {
            const std::string body = command.substr(first.size() + 1);
            const std::string head = "    f.write('", tail = "')\n";
            if (body.rfind(head, 0) != 0 || body.size() < head.size() + tail.size() ||
                body.substr(body.size() - tail.size()) != tail)
                return syntax_error();
            std::string text;
            if (!string_literal(body.substr(head.size() - 1, body.size() - head.size() - tail.size() + 2), text))
                return syntax_error();
            if (refuse_file == "wlan.json") return no_space();
            write("wlan.json", text);
            return "";
        }
        if (first.rfind(binary_head, 0) == 0 && first.size() > binary_head.size() + binary_tail.size() &&
            first.substr(first.size() - binary_tail.size()) == binary_tail) {
            const std::string name = first.substr(binary_head.size(), first.size() - binary_head.size() - binary_tail.size());
            std::string content;
            size_t at = first.size() + 1;
            int pieces = 0;
            while (at < command.size()) {
                const size_t end = command.find('\n', at);
                const std::string line = command.substr(at, end - at);
                at = end == std::string::npos ? command.size() : end + 1;
                const std::string head = " f.write(b";
                if (line.rfind(head, 0) != 0 || line.empty() || line.back() != ')') return syntax_error();
                std::string piece;
                if (!bytes_literal(line.substr(head.size(), line.size() - head.size() - 1), piece)) return syntax_error();
                content += piece;
                ++pieces;
            }
            if (pieces == 0) return syntax_error();  // a with block needs a body
            if (name == refuse_file) return no_space();
            write(name, content);
            return "";
        }
        if (command.find("machine.reset()") != std::string::npos) boot();
        return "";
    }

    static std::string no_space() {
        return "Traceback (most recent call last):\r\n  File \"<stdin>\", line 2, in <module>\r\nOSError: [Errno 28] "
               "ENOSPC\r\n";
    }
    static std::string syntax_error() {
        return "Traceback (most recent call last):\r\n  File \"<stdin>\", line 2\r\nSyntaxError: invalid syntax\r\n";
    }

    void write(const std::string& name, const std::string& content) {
        std::ofstream(folder / name, std::ios::binary) << content;
    }

    void boot() {
        const std::string rom = "ets Jul 29 2019 12:21:46\r\n\r\nrst:0x1 (POWERON_RESET),boot:0x13 (SPI_FAST_FLASH_BOOT)\r\n";
        if (leaves_on_reset && leaves_on_reset()) {
            reenumerate(rom + "MicroPython v1.22.2 on 2024-02-22; Generic ESP32-S3 module with ESP32S3\r\n🐠 Korvelt "
                              "controller online\r\n");
            return;
        }
        switch (banner) {
            case Banner::full:
                answer(rom + "MicroPython v1.22.2 on 2024-02-22; Generic ESP32 module with ESP32\r\n🐠 Korvelt controller online\r\n");
                break;
            case Banner::micropython:
                answer(rom + "MicroPython v1.22.2 on 2024-02-22; Generic ESP32 module with ESP32\r\n");
                break;
            case Banner::none:
                answer(rom);
                break;
            case Banner::split:
                answer(rom + "🐠 Korv");
                if (!silent) later("elt controller online\r\n", std::chrono::milliseconds(1000));  // after the reset connection
                break;
        }
    }

    // b'…' or b"…" as MicroPython reads it: the quote, \\, \t, \n, \r, \xNN, \' and \".
    static bool bytes_literal(const std::string& text, std::string& out) {
        if (text.size() < 2 || (text[0] != '\'' && text[0] != '"') || text.back() != text[0]) return false;
        return unescape(text.substr(1, text.size() - 2), text[0], true, out);
    }
    // '…' with \\ and \' (the only escapes the studio writes), \" and \t \n \r.
    static bool string_literal(const std::string& text, std::string& out) {
        if (text.size() < 2 || text[0] != '\'' || text.back() != '\'') return false;
        return unescape(text.substr(1, text.size() - 2), '\'', false, out);
    }
    static bool unescape(const std::string& body, char quote, bool hex, std::string& out) {
        for (size_t i = 0; i < body.size(); ++i) {
            const char c = body[i];
            if (c == quote) return false;  // the literal ended early: code follows
            if (c != '\\') {
                out += c;
                continue;
            }
            if (++i >= body.size()) return false;
            const char e = body[i];
            if (e == '\\' || e == '\'' || e == '"') {
                out += e;
            } else if (e == 'n') {
                out += '\n';
            } else if (e == 'r') {
                out += '\r';
            } else if (e == 't') {
                out += '\t';
            } else if (e == 'x' && hex && i + 2 < body.size()) {
                out += static_cast<char>(std::stoi(body.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                out += '\\';
                out += e;
            }
        }
        return true;
    }

    bool raw_ = false;
    bool program_running_ = false, interrupting_ = false;
    std::string line_, command_, held_;
};
