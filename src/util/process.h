#pragma once
// The one way the studio runs another program: an argument vector (never a shell), both
// output streams read at once so a chatty child cannot block, an optional time-out that
// ends the child's whole process group, and no secret settings in the child's environment.
// Safe to call from worker threads; touches no Tcl.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvelt {

struct ProcessOptions {
    // 0: wait as long as the child runs. On time-out the child's process group gets
    // SIGTERM, then SIGKILL after a short grace.
    std::chrono::milliseconds timeout{0};
    // The child's working folder (the studio's own when unset).
    std::optional<std::filesystem::path> cwd;
    // Variables added to or replaced in the child's environment.
    std::vector<std::pair<std::string, std::string>> set_env;
    // Hand KORVELT_..._KEY settings to the child too (only the self-restart needs them).
    bool keep_secrets = false;
    // Written to the child's standard input, which is then closed; empty: /dev/null.
    std::string stdin_text;
    // Standard error goes into `out`, interleaved as the child wrote it.
    bool merge_stderr = false;
    // Called on the calling thread for each line of standard output as it arrives
    // (without its end; "\n", "\r\n" and a lone "\r" each end a line, for progress
    // counters). The output is collected in `out` as well. An exception thrown here ends
    // the child and propagates out of run_process.
    std::function<void(std::string_view line)> on_line;
    // Ctrl+C in a console tool (util/interrupt.h) ends the child's process group as a
    // time-out does, and the result says `interrupted`.
    bool stop_on_interrupt = false;
    // The studio's ending ends the child's group too (end_running_children); false for a
    // program the user keeps, such as a browser.
    bool ends_with_studio = true;
    // For a program the studio only starts and never reads (a browser): its standard
    // output and error go to /dev/null, so no output bound applies and nothing it writes
    // later can meet a closed pipe. `out` and `err` stay empty.
    bool discard_output = false;
};

// More output than this on either stream ends the child: none of the programs the studio
// runs says that much, and what it said is then not taken.
inline constexpr std::size_t MAX_PROCESS_OUTPUT_BYTES = 4u << 20;

struct ProcessResult {
    bool started = false;
    int exit_code = -1;  // the exit status; -1 when killed by a signal, timed out, stopped or not started
    bool timed_out = false;
    bool interrupted = false;
    // The output passed MAX_PROCESS_OUTPUT_BYTES: the child's group was ended, `out` is
    // empty and `err` says why, so every caller takes it as a failed run.
    bool output_too_large = false;
    std::string out;
    std::string err;
    std::string error;  // why it did not start
};

// Runs argv[0] (looked up by find_program) with the arguments, waits for it and collects
// its output. Once the child has exited, output still arriving from programs it left
// running in the background is not waited for. The child gets none of the studio's other
// open files.
ProcessResult run_process(const std::vector<std::string>& argv, const ProcessOptions& options = {});

// Ends (SIGKILL) the process group of every child run_process is waiting for that ends with
// the studio: the window closes while a worker waits for esptool or a scan. From any thread.
void end_running_children();

// A name holding a "/" is used as given when it is an executable file; any other name is
// searched on PATH. The result is absolute (against the studio's working folder).
std::optional<std::filesystem::path> find_program(std::string_view name);

}  // namespace korvelt
