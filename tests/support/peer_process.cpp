/*
 * Runs a child with its standard input and output on two pipes and exchanges text lines with it.
 * The constructor sets up the pipes and the child, command() writes a line and collects the answer
 * through read_line(), and the destructor ends the child. Reads block with no time limit.
 */
#include "support/peer_process.h"

#include "peers/hex_text.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

extern char** environ;

namespace korvelt::testing {

PeerProcess::PeerProcess(std::vector<std::string> args) {
    int in_pipe[2], out_pipe[2];
    // Close-on-exec keeps the original ends out of the child; the copies made by dup2 on 0 and 1
    // stay open. A child holding its own input's write end would never see that input end.
    if (pipe2(in_pipe, O_CLOEXEC) != 0 || pipe2(out_pipe, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipes for " << args[0];
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in_pipe[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in_pipe[0]);
    // While this process held the write end, reading would not end when the child exits.
    close(out_pipe[1]);
    to_peer_ = in_pipe[1];
    from_peer_ = fdopen(out_pipe[0], "r");
    if (spawned != 0)
        ADD_FAILURE() << "cannot start " << args[0];
    else
        pid_ = pid;
}

PeerProcess::~PeerProcess() {
    if (to_peer_ >= 0) close(to_peer_);
    // A failed start leaves -1, and kill(-1) would signal every process this one may signal.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    if (from_peer_) fclose(from_peer_);
}

std::string PeerProcess::read_line() {
    std::string line;
    if (!from_peer_) return line;
    char buf[8192];
    // A line over 8191 characters arrives in pieces, joined until the line end.
    while (std::fgets(buf, sizeof buf, from_peer_)) {
        line += buf;
        if (line.back() == '\n') {
            line.pop_back();
            break;
        }
    }
    return line;
}

std::vector<std::string> PeerProcess::command(const std::string& line) {
    std::vector<std::string> lines;
    const std::string text = line + "\n";
    if (to_peer_ < 0 || write(to_peer_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        ADD_FAILURE() << "the peer takes no command: " << line;
        return lines;
    }
    for (;;) {
        lines.push_back(read_line());
        const std::string& last = lines.back();
        // An empty string means ended output or a blank line; either stops the loop.
        if (last.empty() || last.rfind("ok ", 0) == 0 || last.rfind("timeout ", 0) == 0 || last.rfind("error ", 0) == 0)
            break;
    }
    return lines;
}

std::string decode_hex(const std::string& text) { return bytes_of_hex(text); }

}  // namespace korvelt::testing
