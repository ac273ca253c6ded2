// A stand-in for a board on USB: a pseudo-terminal whose other end the studio opens as a
// serial port through a link named like one ("…/ttyACM0"). It plays the board's interactive
// prompt: each line it receives it echoes (as the prompt does) and then writes the answer it
// was told to give.
//
// Usage: fake_board --link <path>
// Prints "fake-board link <path>" once the link exists and exits (removing the link) when
// its standard input closes. Commands on standard input, each answered by "ok <command>":
//   answer <text>    what follows each echoed line from now on; \r, \n and \\ are escapes
//   echo on|off      echo received lines (on at start)
//   dump             "received <hex>" of every byte received so far, then ok
//   state            "state raw|friendly <soft reboots>" of the MicroPython board, then ok
// With "repl <folder>" it plays MicroPython instead (micropython_board.h), writing the files
// it is sent into the folder; then "repl <fault> <value>" sets one of its faults:
//   silent on|off, answers <n> (then silent), vanish <n> (the port goes after n commands; 0: now),
//   refuse <board file> (a traceback), garble <board file> (its command answered "OK" and
//   its own echo, with no closing frame), leave <ms>|never [<link>] (on its reset the port
//   goes, as a native-USB chip's does, and comes back after ms at the link), banner full|micropython|none|split, rate <n>
//   (reads n bytes a second, in tenths; 0: at once), slow on|off (rate 640, so writes back up),
//   late <ms> (each command's answer comes that much later; 0: at once), busy <ms> (its
//   program runs and takes an interrupt that much later, with its traceback, holding what
//   comes meanwhile; it runs again after each soft reboot; 0: no program runs), echo on|off
//   (every byte it receives in the raw REPL is sent back before its answer, as an echoing
//   adapter does)

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "hex_text.h"
#include "micropython_board.h"
#include "peer_output.h"

namespace {

std::mutex g_mutex;
std::string g_answer;
bool g_echo = true;
std::string g_received;
std::string g_link;
bool g_repl = false;
int g_rate = 0;  // bytes read a second; 0: as fast as they come
bool g_gone = false;
int g_generation = 0;  // one per terminal: a loop of a terminal that went ends
int g_master = -1, g_slave = -1;
int g_return_ms = -1;  // after a reset the port goes and comes back this much later; -1: it stays
std::string g_return_link;  // where it comes back; empty: the same link
MicroPythonBoard g_board;

std::string unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[++i];
            out += next == 'r' ? '\r' : next == 'n' ? '\n' : next;
        } else {
            out += text[i];
        }
    }
    return out;
}

void write_all(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

// The port goes as a board unplugged: the terminal closes and its link disappears.
void vanish() {
    g_gone = true;
    unlink(g_link.c_str());
    close(g_slave);
    close(g_master);
}

// Reads what the studio writes; answers every complete non-empty line.
void board_loop(int master, int generation) {
    std::string line;
    char buf[4096];
    for (;;) {
        {
            std::lock_guard lock(g_mutex);
            if (g_gone || g_generation != generation) return;
        }
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        const ssize_t n = read(master, buf, g_rate > 0 ? std::max<size_t>(1, g_rate / 10) : sizeof buf);
        if (n <= 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));  // the studio closed its end
            continue;
        }
        std::lock_guard lock(g_mutex);
        if (g_rate > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        for (ssize_t i = 0; i < n; ++i) {
            g_received += buf[i];
            if (g_repl) {
                if (!g_gone) g_board.feed(buf[i]);
                continue;
            }
            if (buf[i] != '\r' && buf[i] != '\n') {
                line += buf[i];
                continue;
            }
            if (line.empty()) continue;
            std::string reply = g_echo ? line + "\r\n" : "";
            reply += g_answer;
            write_all(master, reply);
            line.clear();
        }
    }
}

// A terminal behind `link`, held open so it stays up between the studio's opens, and raw so
// that the terminal itself echoes nothing (the echo is the prompt's). Called with g_mutex
// held, or before any thread runs.
bool open_terminal(const std::string& link) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        std::perror("fake_board: no pseudo-terminal");
        return false;
    }
    const char* slave_name = ptsname(master);
    const int slave = open(slave_name, O_RDWR | O_NOCTTY);
    termios tio{};
    tcgetattr(slave, &tio);
    cfmakeraw(&tio);
    tcsetattr(slave, TCSANOW, &tio);
    unlink(link.c_str());
    if (symlink(slave_name, link.c_str()) != 0) {
        std::perror("fake_board: cannot make the link");
        return false;
    }
    g_link = link;
    g_master = master;
    g_slave = slave;
    g_gone = false;
    std::thread(board_loop, master, ++g_generation).detach();
    return true;
}

// A native-USB chip's reset: the port goes, and comes back g_return_ms later at
// g_return_link, where the board then says `banner`; never when g_return_ms is -2 ("never").
// The old terminal's loop has ended by then (it looks every 100 ms), so tests give it more.
// Called with g_mutex held.
void come_back_later(const std::string& banner) {
    vanish();
    if (g_return_ms == -2) return;
    std::thread([banner, delay = g_return_ms, link = g_return_link.empty() ? g_link : g_return_link] {
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        {
            std::lock_guard lock(g_mutex);
            if (!open_terminal(link)) return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the studio opens it first
        std::lock_guard lock(g_mutex);
        if (!g_gone) write_all(g_master, banner);
    }).detach();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::strcmp(argv[1], "--link") != 0) {
        std::fprintf(stderr, "usage: fake_board --link <path>\n");
        return 2;
    }
    g_link = argv[2];
    if (!open_terminal(g_link)) return 2;
    g_board.say = [](const std::string& text) { write_all(g_master, text); };
    g_board.later = [](const std::string& text, std::chrono::milliseconds delay) {
        std::thread([text, delay] {
            std::this_thread::sleep_for(delay);
            std::lock_guard lock(g_mutex);
            if (!g_gone) write_all(g_master, text);
        }).detach();
    };
    g_board.after = [](std::function<void()> fn, std::chrono::milliseconds delay) {
        std::thread([fn, delay] {
            std::this_thread::sleep_for(delay);
            std::lock_guard lock(g_mutex);
            if (!g_gone) fn();
        }).detach();
    };
    g_board.vanish = vanish;
    g_board.leaves_on_reset = [] { return g_return_ms != -1; };
    g_board.reenumerate = come_back_later;
    say("fake-board link " + g_link);

    for (std::string line; std::getline(std::cin, line);) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        std::lock_guard lock(g_mutex);
        if (word == "answer") {
            g_answer = unescape(line.size() > 7 ? line.substr(7) : "");
        } else if (word == "echo") {
            std::string on;
            in >> on;
            g_echo = on == "on";
        } else if (word == "repl") {
            std::string what, value;
            in >> what;
            std::getline(in >> std::ws, value);
            if (what == "silent") {
                g_board.silent = value == "on";
            } else if (what == "answers") {
                g_board.answer_limit = std::stoi(value);
            } else if (what == "vanish") {
                g_board.vanish_after = std::stoi(value);
                if (g_board.vanish_after == 0 && !g_gone) vanish();  // unplugged already
            } else if (what == "garble") {
                g_board.garble_file = value;
            } else if (what == "leave") {
                std::istringstream words(value);
                std::string when;
                words >> when >> g_return_link;
                g_return_ms = when == "never" ? -2 : std::stoi(when);
            } else if (what == "late") {
                g_board.late_ms = std::stoi(value);
            } else if (what == "echo") {
                g_board.echo_raw = value == "on";
            } else if (what == "busy") {
                g_board.busy_ms = std::stoi(value);
                g_board.start_program();
            } else if (what == "refuse") {
                g_board.refuse_file = value;
            } else if (what == "slow") {
                g_rate = value == "on" ? 640 : 0;
            } else if (what == "rate") {
                g_rate = std::stoi(value);
            } else if (what == "banner") {
                using B = MicroPythonBoard::Banner;
                g_board.banner = value == "micropython" ? B::micropython : value == "none" ? B::none
                                 : value == "split"     ? B::split       : B::full;
            } else {
                g_repl = true;
                g_board.folder = what;
            }
        } else if (word == "dump") {
            say("received " + hex_text(g_received));
        } else if (word == "state") {
            say(std::string("state ") + (g_board.in_raw_repl() ? "raw " : "friendly ") +
                std::to_string(g_board.soft_reboots));
        } else {
            say("error unknown command " + word);
            continue;
        }
        say("ok " + word);
    }
    if (!g_gone) {
        unlink(g_link.c_str());
        close(g_slave);
    }
    _exit(0);
}
