/*
 * Runs a test body in a forked child and carries its answer back as bytes through a pipe. The
 * parent reads to end of file first and collects the exit status afterwards; death by signal
 * outranks whatever was read, and a one-byte marker turns into an empty optional. SharedScratch
 * makes the kind of folder that a child without root rights can still write to.
 */
#include "support/child_run.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "util/safe_file.h"

namespace korvelt::testing {

namespace {

// A body must not return exactly this one byte, since the parent would take it for a skip.
constexpr char CANNOT_BECOME_ORDINARY = '\x01';

void write_all(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

bool become_ordinary_user() {
    if (::geteuid() != 0) return true;  // already one
    // Groups and gid go first: once setuid has given up root, the process may no longer change
    // them.
    return ::setgroups(0, nullptr) == 0 && ::setgid(ORDINARY_UID) == 0 && ::setuid(ORDINARY_UID) == 0;
}

}  // namespace

std::optional<std::string> in_child(const std::function<std::string()>& body, bool as_ordinary_user,
                                    const std::string& must_reach) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return std::string("no pipe: ") + std::strerror(errno);
    const pid_t pid = ::fork();
    if (pid < 0) return std::string("no fork: ") + std::strerror(errno);
    if (pid == 0) {
        ::close(pipe_fds[0]);
        std::string result;
        if ((as_ordinary_user && !become_ordinary_user()) ||
            (!must_reach.empty() && ::access(must_reach.c_str(), W_OK | X_OK) != 0)) {
            result = std::string(1, CANNOT_BECOME_ORDINARY);
        } else {
            try {
                result = body();
            } catch (const std::exception& e) {
                result = std::string("unexpected exception: ") + e.what();
            }
        }
        write_all(pipe_fds[1], result);
        ::_exit(0);
    }
    ::close(pipe_fds[1]);
    // Reading comes before waitpid because a child whose result exceeds the pipe's capacity blocks
    // in write until someone drains it; waiting first would hang both.
    std::string result;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        result.append(buffer, static_cast<size_t>(n));
    }
    ::close(pipe_fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Checked before the result, which may be empty or cut short after a signal.
    if (WIFSIGNALED(status)) return "the child ended by signal " + std::to_string(WTERMSIG(status)) + " (" +
                                    strsignal(WTERMSIG(status)) + ")";
    if (result == std::string(1, CANNOT_BECOME_ORDINARY)) return std::nullopt;
    return result;
}

SharedScratch::SharedScratch() {
    std::string pattern = (temporary_folder() / "korvelt-shared-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a shared scratch folder");
    path_ = pattern;
    ::chmod(path_.c_str(), 0777);
    if (::geteuid() == 0 && ::chown(path_.c_str(), ORDINARY_UID, ORDINARY_UID) != 0) {
        // a namespace without that user: in_child reports it and the test skips
    }
}

SharedScratch::~SharedScratch() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace korvelt::testing
