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
// With "repl <folder>" it plays MicroPython instead (micropython_board.h), writing the files
// it is sent into the folder; then "repl <fault> <value>" sets one of its faults:
//   silent on|off, answers <n> (then silent), vanish <n> (the port goes after n commands; 0: now),
//   refuse <board file> (a traceback), garble <board file> (its command answered "OK" and
//   its own echo, with no closing frame), banner full|micropython|none|split, rate <n>
//   (reads n bytes a second, in tenths; 0: at once), slow on|off (rate 640, so writes back up)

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
int g_master = -1, g_slave = -1;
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
void board_loop(int master) {
    std::string line;
    char buf[4096];
    for (;;) {
        if (g_gone) return;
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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::strcmp(argv[1], "--link") != 0) {
        std::fprintf(stderr, "usage: fake_board --link <path>\n");
        return 2;
    }
    g_link = argv[2];
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        std::perror("fake_board: no pseudo-terminal");
        return 2;
    }
    const char* slave_name = ptsname(master);
    // Held open so the terminal stays up between the studio's opens, and set raw so that
    // the terminal itself echoes nothing: the echo is the prompt's.
    const int slave = open(slave_name, O_RDWR | O_NOCTTY);
    termios tio{};
    tcgetattr(slave, &tio);
    cfmakeraw(&tio);
    tcsetattr(slave, TCSANOW, &tio);
    unlink(g_link.c_str());
    if (symlink(slave_name, g_link.c_str()) != 0) {
        std::perror("fake_board: cannot make the link");
        return 2;
    }
    g_master = master;
    g_slave = slave;
    g_board.say = [master](const std::string& text) { write_all(master, text); };
    g_board.later = [master](const std::string& text, std::chrono::milliseconds delay) {
        std::thread([master, text, delay] {
            std::this_thread::sleep_for(delay);
            std::lock_guard lock(g_mutex);
            if (!g_gone) write_all(master, text);
        }).detach();
    };
    g_board.vanish = vanish;
    std::thread(board_loop, master).detach();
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
        } else {
            say("error unknown command " + word);
            continue;
        }
        say("ok " + word);
    }
    if (!g_gone) {
        unlink(g_link.c_str());
        close(slave);
    }
    _exit(0);
}
