/*
 * Runs a child program under a time limit and collects what it prints. run_process finds the
 * program, spawns it as leader of its own process group, then loops: has the child ended, is there
 * an interrupt or a passed deadline, which pipes can move bytes. Stopping takes SIGTERM first and
 * SIGKILL once the child has ended or TERM_GRACE is over. The child is reaped only after the last
 * signal, because its unreaped pid keeps the group id from being reused. A mutex guards the set of
 * groups that end_running_children kills.
 */
#include "util/process.h"

#include <algorithm>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

#include "util/interrupt.h"
#include "util/settings.h"

extern char** environ;

namespace korvelt {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds TERM_GRACE{300};
// A child's exit need not wake poll, since a program it left running may hold the pipes open. No
// single poll waits longer than this before the loop looks at the exit, the interrupt flag and the
// deadline again.
constexpr milliseconds POLL_SLICE{50};

// Owns one descriptor, with -1 for none. A move leaves -1 behind, so a number is closed once; a
// second close could hit a descriptor another thread has been given since.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    int get() const { return fd_; }
    bool open() const { return fd_ >= 0; }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

struct Pipe {
    Fd read;
    Fd write;
};

// Both ends close on exec, and neither takes 0, 1 or 2, so the child's dup2 never
// clobbers one end with the other when the studio runs with a standard stream closed.
bool make_pipe(Pipe& p) {
    int fds[2];
    // The flag is set as the pipe is made, so a program started by another thread at that moment
    // cannot inherit an end.
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    for (int& fd : fds) {
        if (fd < 3) {
            // Takes the lowest free number from 3 up. If that fails, moved is -1 and the last line
            // reports the pipe as unusable.
            int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
            ::close(fd);
            fd = moved;
        }
    }
    p.read = Fd(fds[0]);
    p.write = Fd(fds[1]);
    return p.read.open() && p.write.open();
}

// Changes only the studio's end: the two ends of a pipe have separate status flags, so the child's
// stays blocking.
void set_nonblocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

bool executable_file(const std::filesystem::path& p) {
    struct stat info {};
    // A folder can pass the X_OK test too, hence the check for a regular file.
    return ::stat(p.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(p.c_str(), X_OK) == 0;
}

std::vector<std::string> child_environment(const ProcessOptions& options) {
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string_view text(*entry);
        std::string_view name = text.substr(0, text.find('='));
        // The filter covers inherited variables only; an entry of set_env is passed on even if its
        // name counts as secret.
        if (!options.keep_secrets && settings::is_secret(name)) continue;
        bool replaced = false;
        // An inherited variable that set_env also names is left out, so the child does not find
        // two entries for it.
        for (const auto& [key, value] : options.set_env) replaced = replaced || key == name;
        if (!replaced) env.emplace_back(text);
    }
    for (const auto& [key, value] : options.set_env) env.push_back(key + "=" + value);
    return env;
}

// The pointers lead into the given strings, so the vector must stay alive and unchanged until the
// spawn is done. The closing null ends the list for exec.
std::vector<char*> c_strings(std::vector<std::string>& words) {
    std::vector<char*> pointers;
    for (auto& w : words) pointers.push_back(w.data());
    pointers.push_back(nullptr);
    return pointers;
}

// The process groups of the children being waited for that end with the studio.
std::mutex g_running_mutex;
std::set<pid_t> g_running;

// Makes sure the child is gone and reaped whatever way run_process is left.
class Child {
public:
    Child(pid_t pid, bool ends_with_studio) : pid_(pid), listed_(ends_with_studio) {
        if (!listed_) return;
        std::lock_guard lock(g_running_mutex);
        g_running.insert(pid_);
    }
    ~Child() {
        // Still unreaped only when something threw on the way, such as the caller's on_line. The
        // kill comes first, or reap would block for as long as the child cares to run.
        if (reaped_) return;
        kill_group(SIGKILL);
        reap();
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // The group id is the child's pid; it stays ours while the child is unreaped.
    void kill_group(int signal) const {
        // A negative pid addresses the whole group. After the reap that number may belong to
        // someone else, so nothing is sent.
        if (!reaped_) ::kill(-pid_, signal);
    }
    // True once the child has ended; it is not reaped yet, so its group can still be killed.
    bool ended() const {
        siginfo_t info{};
        // With WNOHANG the call returns 0 whether or not the child has ended; only a si_pid other
        // than the zero set above tells. WNOWAIT leaves the child to be reaped later.
        if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0) return info.si_pid != 0;
        return errno == ECHILD;  // reaped behind our back (SIGCHLD ignored): nothing to wait for
    }
    void wait_until_ended() const {
        siginfo_t info{};
        while (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
        }
    }
    int reap() {
        if (listed_) {
            // Off the list while still unreaped, so its group id cannot have been reused.
            std::lock_guard lock(g_running_mutex);
            g_running.erase(pid_);
        }
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        reaped_ = true;
        return status;
    }

private:
    pid_t pid_;
    bool listed_;
    bool reaped_ = false;
};

// Writing to a child that has stopped reading must give EPIPE, not kill the studio.
class BlockSigpipe {
public:
    BlockSigpipe() {
        sigemptyset(&set_);
        sigaddset(&set_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        // A SIGPIPE already pending before this object is not ours to swallow, so the destructor
        // leaves it for whoever unblocks it.
        was_pending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &set_, &old_);
    }
    ~BlockSigpipe() {
        if (raised_ && !was_pending_) {
            timespec zero{};
            // Takes the pending signal without waiting. It must happen before the old mask
            // returns, or the signal would be delivered at that moment.
            sigtimedwait(&set_, nullptr, &zero);
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    void note_raised() { raised_ = true; }

private:
    sigset_t set_{};
    sigset_t old_{};
    bool was_pending_ = false;
    bool raised_ = false;
};

// Splits standard output into lines for the caller's callback.
class LineSplitter {
public:
    explicit LineSplitter(const std::function<void(std::string_view)>& fn) : fn_(fn) {}
    void feed(std::string_view data) {
        if (!fn_) return;
        for (char c : data) {
            if (c == '\n' || c == '\r') {
                // CR, LF and CR LF each end one line: "a\r\nb\n" gives "a" at the CR, skips the
                // LF, then gives "b". after_cr_ outlives a call, so a CR LF split between two
                // reads still counts once. The callback sees line_ itself, cleared right after, so
                // it must copy what it keeps.
                if (!(c == '\n' && after_cr_)) {
                    fn_(line_);
                    line_.clear();
                }
                after_cr_ = c == '\r';
            } else {
                line_ += c;
                after_cr_ = false;
            }
        }
    }
    void finish() {
        // Delivers a last line that has no line end; an empty rest is not reported.
        if (fn_ && !line_.empty()) fn_(line_);
        line_.clear();
    }

private:
    // A reference, so the function must outlive the splitter; run_process passes the one in its
    // options.
    const std::function<void(std::string_view)>& fn_;
    std::string line_;
    bool after_cr_ = false;
};

// Reads what is there now, or until the sink passes MAX_PROCESS_OUTPUT_BYTES; false once
// the pipe is at its end (and then closes it).
bool read_available(Fd& fd, std::string& sink, LineSplitter* lines) {
    char buffer[65536];
    // The test precedes the read, so the sink can pass the bound by up to one buffer, 65536 bytes.
    // Being past it is how run_process recognises too much output.
    while (sink.size() <= MAX_PROCESS_OUTPUT_BYTES) {
        ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n > 0) {
            sink.append(buffer, static_cast<std::size_t>(n));
            if (lines) lines->feed(std::string_view(buffer, static_cast<std::size_t>(n)));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        // The end of the file and a real read error are treated alike; closing the pipe takes it
        // out of the next poll.
        fd.reset();
        return false;
    }
    return true;
}

ProcessResult not_started(std::string why) {
    ProcessResult r;
    r.error = std::move(why);
    return r;
}

}  // namespace

std::optional<std::filesystem::path> find_program(std::string_view name) {
    if (name.empty()) return std::nullopt;
    std::error_code ec;
    // A name with a slash is a path and is never looked up in PATH.
    if (name.find('/') != std::string_view::npos) {
        std::filesystem::path p(name);
        if (!executable_file(p)) return std::nullopt;
        auto absolute = std::filesystem::absolute(p, ec);
        return ec ? p : absolute.lexically_normal();
    }
    const char* env_path = std::getenv("PATH");
    std::string_view dirs = env_path ? env_path : "/usr/local/bin:/usr/bin:/bin";
    for (;;) {
        auto colon = dirs.find(':');
        std::string_view dir = dirs.substr(0, colon);
        // An empty entry, as in "/usr/bin::/bin", means the current folder.
        std::filesystem::path candidate = std::filesystem::path(dir.empty() ? "." : dir) / std::string(name);
        if (executable_file(candidate)) {
            auto absolute = std::filesystem::absolute(candidate, ec);
            return ec ? candidate : absolute.lexically_normal();
        }
        if (colon == std::string_view::npos) break;
        dirs.remove_prefix(colon + 1);
    }
    return std::nullopt;
}

ProcessResult run_process(const std::vector<std::string>& argv, const ProcessOptions& options) {
    if (argv.empty() || argv[0].empty()) return not_started("no program given");
    auto program = find_program(argv[0]);
    if (!program) return not_started("program not found: " + argv[0]);
    if (options.cwd) {
        std::error_code ec;
        if (!std::filesystem::is_directory(*options.cwd, ec))
            return not_started("working folder not found: " + options.cwd->string());
    }

    // posix_spawn takes pointers to non-const characters, so the words are copied. args[0] stays
    // as the caller wrote it, while the file run is the one found.
    std::vector<std::string> args = argv;
    std::vector<std::string> env = child_environment(options);
    std::vector<char*> arg_ptrs = c_strings(args);
    std::vector<char*> env_ptrs = c_strings(env);

    // Without text the child reads /dev/null and meets the end of its input at once.
    const bool feed_stdin = !options.stdin_text.empty();
    const bool read_output = !options.discard_output;
    Pipe out_pipe, err_pipe, in_pipe;
    if ((read_output && !make_pipe(out_pipe)) || (read_output && !options.merge_stderr && !make_pipe(err_pipe)) ||
        (feed_stdin && !make_pipe(in_pipe)))
        return not_started(std::string("cannot start ") + argv[0] + ": " + std::strerror(errno));

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy made by dup2 does not close on exec, so 0, 1 and 2 survive while the pipe's own
    // descriptors vanish. Actions run in the order they are added.
    if (feed_stdin) posix_spawn_file_actions_adddup2(&actions, in_pipe.read.get(), 0);
    else posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (read_output) {
        posix_spawn_file_actions_adddup2(&actions, out_pipe.write.get(), 1);
        posix_spawn_file_actions_adddup2(&actions, options.merge_stderr ? out_pipe.write.get() : err_pipe.write.get(), 2);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    // A relative program path would be looked up from the new folder, so it matters that
    // find_program makes it absolute.
    if (options.cwd) posix_spawn_file_actions_addchdir_np(&actions, options.cwd->c_str());
    // Has to follow the dup2 actions, whose sources it closes. It also keeps descriptors opened
    // elsewhere without close-on-exec out of the child.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // 0 makes the child leader of a new group whose id is its pid, which kill_group relies on.
    // Ctrl+C in a terminal then does not reach the child directly; the loop below has to pass the
    // interrupt on.
    posix_spawnattr_setpgroup(&attr, 0);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    // Blocked and ignored signals stay so across exec. With SIGTERM ignored, for one, the child
    // would sit out the whole grace.
    for (int s : {SIGPIPE, SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGCHLD, SIGXFSZ}) sigaddset(&defaults, s);
    posix_spawnattr_setsigdefault(&attr, &defaults);

    pid_t pid = -1;
    int spawn_error = ::posix_spawn(&pid, program->c_str(), &actions, &attr, arg_ptrs.data(), env_ptrs.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // posix_spawn returns its error number instead of setting errno.
    if (spawn_error != 0) return not_started("cannot start " + program->string() + ": " + std::strerror(spawn_error));

    Child child(pid, options.ends_with_studio);
    ProcessResult result;
    result.started = true;
    // The child has its own copies. Kept open here, the write ends would hold off the end of the
    // output, and the read end would hide that the child stopped reading.
    out_pipe.write.reset();
    err_pipe.write.reset();
    in_pipe.read.reset();

    std::optional<BlockSigpipe> sigpipe_guard;
    if (feed_stdin) {
        sigpipe_guard.emplace();
        set_nonblocking(in_pipe.write.get());
    }
    if (out_pipe.read.open()) set_nonblocking(out_pipe.read.get());
    if (err_pipe.read.open()) set_nonblocking(err_pipe.read.get());

    LineSplitter lines(options.on_line);
    std::size_t written = 0;
    const auto start = Clock::now();
    // A time-out of zero or less means no limit.
    auto deadline = options.timeout.count() > 0 ? start + options.timeout : Clock::time_point::max();
    // Set with the first SIGTERM; from then on deadline is the end of the grace, and a second
    // reason to stop sends no further SIGTERM.
    bool terminating = false;
    // No program the studio asks says this much: it is ended, and what it said is not taken.
    const auto output_past_bound = [&] {
        return std::max(result.out.size(), result.err.size()) > MAX_PROCESS_OUTPUT_BYTES;
    };

    for (;;) {
        // Asked before the deadline, so a child that has just ended is not reported as timed out.
        if (child.ended()) break;
        auto now = Clock::now();
        if (options.stop_on_interrupt && !terminating && interrupt_requested()) {
            result.interrupted = true;
            terminating = true;
            child.kill_group(SIGTERM);
            deadline = now + TERM_GRACE;
        }
        if (now >= deadline) {
            if (terminating) break;  // the grace is over
            result.timed_out = true;
            terminating = true;
            child.kill_group(SIGTERM);
            deadline = now + TERM_GRACE;
        }
        // Rounded up: 120 ms left gives a wait of 50, and 0.4 ms gives 1, where 0 would make the
        // loop spin until the deadline.
        milliseconds wait = std::min(POLL_SLICE, std::chrono::ceil<milliseconds>(deadline - now));

        pollfd fds[3];
        nfds_t count = 0;
        if (out_pipe.read.open()) fds[count++] = {out_pipe.read.get(), POLLIN, 0};
        if (err_pipe.read.open()) fds[count++] = {err_pipe.read.get(), POLLIN, 0};
        if (in_pipe.write.open()) fds[count++] = {in_pipe.write.get(), POLLOUT, 0};
        // With every pipe closed only the exit is left to wait for: with nothing else to
        // watch, until it comes; else look again soon.
        if (count == 0 && deadline == Clock::time_point::max() && !options.stop_on_interrupt) {
            child.wait_until_ended();
            continue;
        }
        if (count == 0) wait = std::min(wait, milliseconds(10));
        int ready = ::poll(fds, count, static_cast<int>(wait.count()));
        // A time-out and a signal both lead back to the checks at the top.
        if (ready <= 0) continue;

        // Read whichever pipe woke the poll: without data a non-blocking read returns at once.
        if (out_pipe.read.open()) read_available(out_pipe.read, result.out, &lines);
        if (err_pipe.read.open()) read_available(err_pipe.read, result.err, nullptr);
        if (!result.output_too_large && output_past_bound()) {
            result.output_too_large = true;
            out_pipe.read.reset();
            err_pipe.read.reset();
            if (!terminating) {
                terminating = true;
                child.kill_group(SIGTERM);
                // The clock is read afresh, as on_line may have used up time since now was taken.
                deadline = Clock::now() + TERM_GRACE;
            }
        }
        if (in_pipe.write.open()) {
            for (nfds_t i = 0; i < count; ++i) {
                // The place of the input pipe in fds depends on which others are open, so it is
                // searched for. A child that closed its input shows up as an error event, and the
                // write then reports EPIPE.
                if (fds[i].fd != in_pipe.write.get() || fds[i].revents == 0) continue;
                const std::string& text = options.stdin_text;
                ssize_t n = ::write(in_pipe.write.get(), text.data() + written, text.size() - written);
                if (n > 0) written += static_cast<std::size_t>(n);
                if (n < 0 && errno == EPIPE) sigpipe_guard->note_raised();
                bool failed = n < 0 && errno != EAGAIN && errno != EINTR;
                // Closing gives the child the end of its input. A child that stops reading early
                // is no failure of the run; a full pipe or a signal just means another round.
                if (failed || written == text.size()) in_pipe.write.reset();
                break;
            }
        }
    }

    // The time-out ends the rest of the group too; a child that ended on its own may have
    // left programs running on purpose (a browser it launched).
    if (result.timed_out || result.interrupted || result.output_too_large) child.kill_group(SIGKILL);
    // Picks up what was written between the last read and the exit. The pipes do not block, so a
    // program left running with them open cannot hold this up.
    if (out_pipe.read.open()) read_available(out_pipe.read, result.out, &lines);
    if (err_pipe.read.open()) read_available(err_pipe.read, result.err, nullptr);
    if (output_past_bound()) result.output_too_large = true;
    int status = child.reap();
    lines.finish();
    // -1 also stands for a child killed by a signal. A stopped child gets it even if it answered
    // SIGTERM with a clean exit.
    result.exit_code = !result.timed_out && !result.interrupted && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (result.output_too_large) {
        result.exit_code = -1;
        // A cut-off text could pass for a whole one, so it is dropped; lines already given to
        // on_line cannot be taken back.
        result.out.clear();
        result.err = program->filename().string() + ": its output passed " +
                     std::to_string(MAX_PROCESS_OUTPUT_BYTES) + " bytes; it was stopped\n";
    }
    return result;
}

void end_running_children() {
    std::lock_guard lock(g_running_mutex);
    // A listed child is unreaped, because reap takes it off under this same lock before it waits,
    // so the ids still belong to these groups. Nothing is waited for here: the run_process calls
    // see the exits and reap.
    for (const pid_t group : g_running) ::kill(-group, SIGKILL);
}

}  // namespace korvelt
