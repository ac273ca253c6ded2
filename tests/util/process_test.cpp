/*
 * Runs real child programs, mostly short shell scripts, to check how run_process starts them,
 * feeds and reads their streams, and ends them. Its result keeps apart a program that never
 * started, one that timed out, one that wrote too much and one that exited. Several tests finish
 * by asking the kernel whether a child is left, so a child leaked by one test can fail another.
 * The tests also cover the environment, open files, line callbacks and the program search. They
 * need a Unix system with a shell and, in places, /proc.
 */
#include "util/process.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "support/process_gone.h"
#include "support/tk_fixture.h"

namespace korvelt {
namespace {

using std::chrono::milliseconds;
using ::testing::HasSubstr;
using korvelt::testing::process_gone;
using ::testing::Not;

// The script is a single argument to sh, so what it expands or splits is the shell's doing and not
// run_process's.
ProcessResult sh(const std::string& script, ProcessOptions options = {}) {
    return run_process({"sh", "-c", script}, options);
}

// No child of the test process may be left, running or as a zombie.
void expect_no_children() {
    // waitpid returns 0 for a child still running and a pid for a zombie, so -1 with ECHILD is the
    // one answer that means none is left. errno is cleared first so that an old value cannot pass
    // for it.
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(RunProcess, ExitStatusAndBothStreams) {
    struct Case {
        const char* script;
        int exit_code;
        const char* out;
        const char* err;
    };
    // A child killed by a signal has no exit status and reports -1, but it still counts as started
    // and not as timed out.
    const Case cases[] = {
        {"exit 0", 0, "", ""},
        {"echo out; echo err >&2; exit 3", 3, "out\n", "err\n"},
        {"printf 'no line end'", 0, "no line end", ""},
        {"kill -9 $$", -1, "", ""},
    };
    for (const auto& c : cases) {
        auto r = sh(c.script);
        EXPECT_TRUE(r.started) << c.script;
        EXPECT_FALSE(r.timed_out) << c.script;
        EXPECT_EQ(r.exit_code, c.exit_code) << c.script;
        EXPECT_EQ(r.out, c.out) << c.script;
        EXPECT_EQ(r.err, c.err) << c.script;
    }
    expect_no_children();
}

TEST(RunProcess, MergedStderrAndStdinText) {
    ProcessOptions merged;
    merged.merge_stderr = true;
    auto r = sh("echo a; echo b >&2; echo c", merged);
    // The middle line went to stderr, so this also holds the order in which the child wrote to the
    // two streams.
    EXPECT_EQ(r.out, "a\nb\nc\n");
    EXPECT_EQ(r.err, "");

    ProcessOptions input;
    input.stdin_text = "line one\nline two\n";
    EXPECT_EQ(run_process({"cat"}, input).out, input.stdin_text);
    // Without stdin_text the child reads an empty input instead of the studio's terminal.
    EXPECT_EQ(run_process({"cat"}).out, "");
}

TEST(RunProcess, LargeOutputOnBothStreamsAndLargeInputDoNotDeadlock) {
    // A reader that drained stdout first would wait forever on a child blocked on stderr.
    auto r = sh("head -c 1048576 /dev/zero >&2; head -c 1048576 /dev/zero; echo done >&2");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out.size(), 1048576u);
    // The 5 extra bytes are "done\n", written after both large blocks, which shows that the child
    // ran to its end.
    EXPECT_EQ(r.err.size(), 1048576u + 5);

    // A writer that wrote all input before reading would wait on a child blocked on stdout.
    ProcessOptions big_input;
    big_input.stdin_text = std::string(1048576, 'x');
    big_input.timeout = milliseconds(20000);
    auto echoed = run_process({"cat"}, big_input);
    EXPECT_FALSE(echoed.timed_out);
    EXPECT_EQ(echoed.out, big_input.stdin_text);

    // A child that stops reading must not kill the studio with SIGPIPE.
    auto refused = sh("exec 0<&-; echo closed", big_input);
    EXPECT_EQ(refused.out, "closed\n");
}

TEST(RunProcess, OutputPastTheBoundEndsTheChildAndIsNotTaken) {
    struct Case {
        const char* what;
        const char* script;
        bool stopped;
    };
    // The bound is inclusive: 4194304 bytes pass and one more is refused, even from a program
    // about to exit by itself. The last row ignores the polite signal, so ending it takes one that
    // cannot be ignored.
    const Case cases[] = {
        {"standard output at the bound", "head -c 4194304 /dev/zero", false},
        {"standard error at the bound", "head -c 4194304 /dev/zero >&2", false},
        {"standard output past it, then exits", "head -c 4194305 /dev/zero", true},
        {"standard output without end", "while :; do cat /dev/zero; done", true},
        {"standard error without end, ignoring SIGTERM", "trap '' TERM; while :; do cat /dev/zero; done >&2", true},
    };
    for (const Case& c : cases) {
        ProcessOptions options;
        options.timeout = milliseconds(20000);
        const auto start = std::chrono::steady_clock::now();
        const ProcessResult r = sh(c.script, options);
        // Far below the 20-second limit, so a pass means the output bound ended the child and not
        // the time-out.
        EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(5000)) << c.what;
        EXPECT_FALSE(r.timed_out) << c.what;
        EXPECT_EQ(r.output_too_large, c.stopped) << c.what;
        if (c.stopped) {
            EXPECT_EQ(r.exit_code, -1) << c.what;
            EXPECT_EQ(r.out, "") << c.what;
            // The partial output is dropped from both streams, and stderr carries this message
            // instead, opening with the program's name.
            EXPECT_EQ(r.err, "sh: its output passed 4194304 bytes; it was stopped\n") << c.what;
        } else {
            EXPECT_EQ(r.exit_code, 0) << c.what;
            // Each script here fills one stream, so the sum is that stream's size.
            EXPECT_EQ(r.out.size() + r.err.size(), MAX_PROCESS_OUTPUT_BYTES) << c.what;
        }
        expect_no_children();
    }
}

TEST(RunProcess, TimeOutKillsTheWholeGroupAndReaps) {
    struct Case {
        const char* what;
        std::vector<std::string> argv;
    };
    const Case cases[] = {
        {"plain sleep", {"sleep", "30"}},
        {"ignores SIGTERM", {"sh", "-c", "trap '' TERM; sleep 30"}},
    };
    for (const auto& c : cases) {
        ProcessOptions options;
        options.timeout = milliseconds(200);
        auto start = std::chrono::steady_clock::now();
        auto r = run_process(c.argv, options);
        auto took = std::chrono::steady_clock::now() - start;
        EXPECT_TRUE(r.started) << c.what;
        EXPECT_TRUE(r.timed_out) << c.what;
        EXPECT_EQ(r.exit_code, -1) << c.what;
        // With a limit of 200 ms this leaves one second for a child that ignores SIGTERM to be
        // killed and collected.
        EXPECT_LT(took, milliseconds(1200)) << c.what;
        EXPECT_GE(took, milliseconds(200)) << c.what;
        expect_no_children();
    }

    // A grandchild in the background dies with its group.
    ProcessOptions options;
    options.timeout = milliseconds(200);
    // The shell prints the pid of its background sleep, then waits past the limit. What was
    // written before a time-out must therefore still be in the result, or the pid could not be
    // read.
    auto r = sh("sleep 30 & echo $!; wait", options);
    ASSERT_TRUE(r.timed_out);
    pid_t grandchild = std::atoi(r.out.c_str());
    ASSERT_GT(grandchild, 0);
    // The grandchild is not this process's child, so waitpid cannot wait for it. It is polled for
    // up to 100 times 10 ms.
    for (int i = 0; i < 100 && !process_gone(grandchild); ++i) std::this_thread::sleep_for(milliseconds(10));
    EXPECT_TRUE(process_gone(grandchild));
}

TEST(RunProcess, TheStudiosEndingEndsTheChildrenWaitedForButNotABrowser) {
    // Each child prints its pid and waits; the browser's is kept.
    const auto start = [](bool ends_with_studio, ProcessResult& result, std::atomic<pid_t>& pid) {
        ProcessOptions options;
        options.timeout = milliseconds(20000);
        options.ends_with_studio = ends_with_studio;
        // The result arrives only when the child has ended, so the line callback is the way to
        // learn the pid while it runs. The script's exec lets sleep take over the shell's pid, so
        // the printed number stays right.
        options.on_line = [&](std::string_view line) { pid = std::atoi(std::string(line).c_str()); };
        // options is copied because it is gone once this lambda returns. The result and the pid
        // are captured by reference and must outlive the thread.
        return std::thread([&, options] { result = sh("echo $$; exec sleep 30", options); });
    };
    ProcessResult tool, browser;
    std::atomic<pid_t> tool_pid{0}, browser_pid{0};
    std::thread tool_thread = start(true, tool, tool_pid);
    std::thread browser_thread = start(false, browser, browser_pid);
    // Waits up to 5 seconds for both pids, since ending the children before they run would prove
    // nothing.
    for (int i = 0; i < 500 && (!tool_pid || !browser_pid); ++i) std::this_thread::sleep_for(milliseconds(10));
    ASSERT_GT(tool_pid, 0);
    ASSERT_GT(browser_pid, 0);

    const auto asked = std::chrono::steady_clock::now();
    end_running_children();
    // Joining comes before reading tool, which the thread writes when run_process returns.
    tool_thread.join();
    EXPECT_LT(std::chrono::steady_clock::now() - asked, milliseconds(2000));
    EXPECT_FALSE(tool.timed_out);
    EXPECT_EQ(tool.exit_code, -1);  // killed
    EXPECT_FALSE(process_gone(browser_pid));

    ::kill(browser_pid, SIGKILL);
    // The browser's thread returns only after its child has been killed, and the check for
    // leftover children needs both collected.
    browser_thread.join();
    expect_no_children();
}

TEST(RunProcess, AChildThatEndsDoesNotWaitForItsBackgroundPrograms) {
    // The background sleep inherits the output stream and holds it open for 3 seconds. Reading
    // until the stream closes would take that long, so the shell's own exit has to end the wait.
    auto start = std::chrono::steady_clock::now();
    auto r = sh("sleep 3 & echo started");
    EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(2000));
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "started\n");
}

TEST(RunProcess, ProgramsThatCannotStart) {
    testing::ScratchDir dir;
    testing::write_file(dir / "not-executable", "#!/bin/sh\n");
    // In order: no words at all, an empty name, a name not found in PATH, a path into a folder
    // that does not exist, and a file without execute permission.
    const std::vector<std::string> argvs[] = {
        {}, {""}, {"korvelt-no-such-program"}, {"/no/such/dir/prog"}, {(dir / "not-executable").string()}};
    for (const auto& argv : argvs) {
        auto r = run_process(argv);
        EXPECT_FALSE(r.started);
        EXPECT_EQ(r.exit_code, -1);
        EXPECT_FALSE(r.error.empty());
        if (!argv.empty() && !argv[0].empty()) {
            EXPECT_THAT(r.error, HasSubstr(argv[0]));
        }
    }
    ProcessOptions options;
    options.cwd = dir / "missing";
    auto r = run_process({"pwd"}, options);
    EXPECT_FALSE(r.started);
    // The error has to name the folder, since pwd itself could be run.
    EXPECT_THAT(r.error, HasSubstr("missing"));
}

TEST(RunProcess, ArgumentsAreSingleWordsNeverShellText) {
    // A shell would split, expand or run most of these words, and the empty one would vanish.
    // printf repeats its format for each remaining argument, so each word gives one bracketed
    // line, and "%x" stays literal because it is not part of the format.
    const std::vector<std::string> words = {"a b", "it's \"quoted\"", "$HOME", "a;b", "`id`", "$(id)", "*", "", "{", "%x"};
    std::vector<std::string> argv = {"printf", "[%s]\\n"};
    argv.insert(argv.end(), words.begin(), words.end());
    std::string expected;
    for (const auto& w : words) expected += "[" + w + "]\n";
    EXPECT_EQ(run_process(argv).out, expected);
}

TEST(RunProcess, EnvironmentWithoutSecretsAndWithTheGivenVariables) {
    ::setenv("KORVELT_T_API_KEY", "secret-value", 1);
    ::setenv("KORVELT_T_PLAIN", "plain", 1);
    ProcessOptions options;
    // A given variable replaces the inherited one; a second entry of the same name would leave it
    // to the child which one counts.
    options.set_env = {{"KORVELT_T_PLAIN", "replaced"}, {"KORVELT_T_ADDED", "added"}};
    auto r = run_process({"env"}, options);
    EXPECT_THAT(r.out, Not(HasSubstr("secret-value")));
    EXPECT_THAT(r.out, HasSubstr("KORVELT_T_PLAIN=replaced\n"));
    EXPECT_THAT(r.out, Not(HasSubstr("KORVELT_T_PLAIN=plain")));
    EXPECT_THAT(r.out, HasSubstr("KORVELT_T_ADDED=added\n"));
    EXPECT_THAT(r.out, HasSubstr("PATH="));

    // The same variable comes through once asked for, which shows that its absence above was the
    // filter's work.
    options.keep_secrets = true;
    EXPECT_THAT(run_process({"env"}, options).out, HasSubstr("KORVELT_T_API_KEY=secret-value\n"));
    ::unsetenv("KORVELT_T_API_KEY");
    ::unsetenv("KORVELT_T_PLAIN");
}

TEST(RunProcess, WorkingFolderAndNoInheritedFiles) {
    testing::ScratchDir dir;
    ProcessOptions options;
    options.cwd = dir.path();
    // pwd -P resolves symbolic links, so the expected path is made canonical too, in case the
    // scratch folder is reached through one.
    EXPECT_EQ(run_process({"pwd", "-P"}, options).out,
              std::filesystem::canonical(dir.path()).string() + "\n");

    int leaked = ::open("/dev/null", O_RDONLY);  // no close-on-exec, like a careless library's
    // Were it 0, 1 or 2, the listing below could not tell it from the child's standard streams.
    ASSERT_GE(leaked, 3);
    auto r = sh("ls /proc/$$/fd");
    ::close(leaked);
    EXPECT_EQ(r.out, "0\n1\n2\n");
}

TEST(RunProcess, LineCallbackSeesEachLineAsItArrives) {
    std::vector<std::string> lines;
    ProcessOptions options;
    // A string_view owns no text, so each line is copied before it is kept.
    options.on_line = [&](std::string_view line) { lines.emplace_back(line); };
    auto r = sh("printf 'one\\ntwo\\r\\nWriting (10 %%)\\rWriting (20 %%)\\r\\n\\nlast'", options);
    // A line ends at \n, at \r, or at the two together, which count as one end, so progress texts
    // rewritten with \r arrive one by one. The empty line comes from the second \n in a row, and
    // the last piece is delivered without any end. The captured output keeps the bytes unchanged.
    const std::vector<std::string> expected = {"one", "two", "Writing (10 %)", "Writing (20 %)", "", "last"};
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(r.out, "one\ntwo\r\nWriting (10 %)\rWriting (20 %)\r\n\nlast");

    // A failing callback ends the child at once and leaves none behind.
    options.on_line = [](std::string_view) { throw std::runtime_error("stop"); };
    auto start = std::chrono::steady_clock::now();
    // The exception passes through run_process to its caller, but the child must be killed and
    // collected on the way.
    EXPECT_THROW(sh("echo first; sleep 30", options), std::runtime_error);
    EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(2000));
    expect_no_children();
}

TEST(RunProcess, WorksFromSeveralThreadsAtOnce) {
    // The vector has its full size before the threads start, and each thread writes just its own
    // element, so no lock is needed.
    std::vector<std::string> outs(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < outs.size(); ++i)
        threads.emplace_back([&outs, i] { outs[i] = run_process({"echo", std::to_string(i)}).out; });
    for (auto& t : threads) t.join();
    for (std::size_t i = 0; i < outs.size(); ++i) EXPECT_EQ(outs[i], std::to_string(i) + "\n");
    expect_no_children();
}

TEST(FindProgram, SearchesPathOrTakesAPathAsGiven) {
    testing::ScratchDir dir;
    testing::write_file(dir / "tool", "#!/bin/sh\necho tool\n");
    std::filesystem::permissions(dir / "tool", std::filesystem::perms::owner_all);
    std::filesystem::create_directory(dir / "folder");
    // The folder gets the execute permission too, so a check of that bit alone would wrongly
    // accept it.
    std::filesystem::permissions(dir / "folder", std::filesystem::perms::owner_all);

    EXPECT_EQ(find_program((dir / "tool").string()), dir / "tool");
    EXPECT_EQ(find_program((dir / "folder").string()), std::nullopt);
    EXPECT_EQ(find_program(""), std::nullopt);
    ASSERT_TRUE(find_program("sh"));
    EXPECT_TRUE(find_program("sh")->is_absolute());

    const char* old_path = std::getenv("PATH");
    // Copied at once, because the pointer from getenv may become invalid when setenv changes the
    // variable.
    std::string saved = old_path ? old_path : "";
    ::setenv("PATH", (dir / "folder").string().append(":").append(dir.path().string()).c_str(), 1);
    // PATH now holds the empty folder first and the scratch folder second, so the search has to go
    // on past an entry without a match.
    EXPECT_EQ(find_program("tool"), dir / "tool");
    EXPECT_EQ(find_program("folder"), std::nullopt);  // a folder is no program
    EXPECT_EQ(find_program("sh"), std::nullopt);
    // run_process follows the changed PATH as well. The script still starts because its first line
    // names /bin/sh by its full path.
    EXPECT_EQ(run_process({"tool"}).out, "tool\n");
    ::setenv("PATH", saved.c_str(), 1);
}

}  // namespace
}  // namespace korvelt
