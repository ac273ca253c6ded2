// Starts the real studio binary on the test display.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/vantor_app.h"
#include "support/tk_fixture.h"
#include "util/json_text.h"
#include "util/process.h"

using namespace korvelt;
using korvelt::testing::ScratchDir;
using korvelt::testing::write_file;

namespace {

// Points both XDG_DATA_HOME and HOME into the scratch folder, so the studio finds its data there
// and not in the tester's own folders. The timeout ends a run whose window never closes.
ProcessOptions studio_options(const ScratchDir& dir) {
    ProcessOptions o;
    o.timeout = std::chrono::seconds(60);
    o.cwd = dir.path();
    o.set_env = {{"XDG_DATA_HOME", (dir / "share").string()},
                 {"HOME", (dir / "home").string()},
                 {"KORVELT_ENV_CHECK", "0"}};
    return o;
}

// Runs the studio and, once the first slot is shown, asks the window to close (again, until
// the studio has gone: a busy display may drop the first request).
ProcessResult run_until_first_slot_then_close(ProcessOptions o, bool& asked) {
    // The closing thread reads ended while this function sets it, hence the atomics.
    std::atomic<bool> asked_to_close{false}, ended{false};
    std::thread closer;
    o.on_line = [&](std::string_view line) {
        if (!asked_to_close && line.find("[SLOT] selected 1") != std::string_view::npos) {
            // Set before the thread starts, so a second matching line cannot assign to closer
            // while it is joinable, which would terminate the test program.
            asked_to_close = true;
            closer = std::thread([&] {
                // At most 40 requests with half a second between them, so the pauses add up to 20
                // seconds, well inside the 60-second limit of studio_options.
                for (int i = 0; i < 40 && !ended; ++i) {
                    run_process({KORVELT_CLOSE_WINDOW_BINARY, "Vantor Trelio Light Studio Pro v3.1"});
                    std::this_thread::sleep_for(std::chrono::milliseconds(500));
                }
            });
        }
    };
    // Blocks until the studio has ended; on_line starts the closer in the meantime.
    ProcessResult r = run_process({KORVELT_STUDIO_BINARY}, o);
    // Must come before the join, or the closer would go on through its remaining requests. The
    // join itself is needed because the thread uses local variables by reference; closer is not
    // joinable if the slot line never appeared.
    ended = true;
    if (closer.joinable()) closer.join();
    asked = asked_to_close;
    return r;
}

}  // namespace

TEST(Studio, RestoresTheRegisteredSlotsAndClosesWithStatusZero) {
    ScratchDir dir;
    std::filesystem::create_directories(dir / "share/Korvelt");
    std::filesystem::create_directories(dir / "home");
    Json slots = Json::array();
    for (int i = 1; i <= 2; ++i) {
        auto file = dir / ("Tank " + std::to_string(i) + ".json");
        // One step per tank, which is why the selection line below reads "(1 steps)".
        write_file(file, dump_document(Json{{"profile_name", "Tank " + std::to_string(i)},
                                            {"timeline", {{{"minute", 480}, {"values", {10, 20, 30, 40, 50}}}}}}));
        slots.push_back({{"slot", i}, {"name", "Tank " + std::to_string(i)}, {"file", file.string()}});
    }
    write_file(dir / "share/Korvelt/autoload_slots.json", dump_document(Json{{"slots", slots}}));

    bool asked_to_close = false;
    ProcessResult r = run_until_first_slot_then_close(studio_options(dir), asked_to_close);
    EXPECT_TRUE(asked_to_close) << r.out << r.err;
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("AUTOLOAD: 2 profiles"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[SLOT] selected 1: Tank 1 (1 steps)"), std::string::npos) << r.out;
}

TEST(Studio, AFileInPlaceOfADataFolderIsNamedOnceAndTheStudioStartsAnyway) {
    ScratchDir dir;
    std::filesystem::create_directories(dir / "share/Korvelt");
    std::filesystem::create_directories(dir / "home");
    // A plain file takes the place of the archive folder, so a folder of that name cannot be
    // created.
    write_file(dir / "share/Korvelt/archive", "in the way");
    bool asked_to_close = false;
    ProcessResult r = run_until_first_slot_then_close(studio_options(dir), asked_to_close);
    EXPECT_TRUE(asked_to_close) << r.out << r.err;
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err.find("start-up failed"), std::string::npos) << r.err;
    const std::string warn = "⚠ The data folder '" + (dir / "share/Korvelt/archive").string() + "' cannot be used";
    EXPECT_NE(r.out.find(warn), std::string::npos) << r.out;
    // The blocked folder must not keep the other data folders from being created.
    EXPECT_TRUE(std::filesystem::is_directory(dir / "share/Korvelt/json-presets"));
}

// What a studio ended mid-write left goes at the next start: in the data folder and its
// folders, the firmware cache and the backup folder. A file being written now and the
// user's own look-alike stay.
TEST(Studio, TemporaryFilesAStudioEndedMidWriteLeftGoAtStart) {
    namespace fs = std::filesystem;
    ScratchDir dir;
    const fs::path presets = dir / "share/Korvelt/json-presets";
    // The firmware cache is expected below HOME, not below XDG_DATA_HOME like the presets, so the
    // two lie in different trees here.
    const fs::path chip_cache = dir / "home/.local/share/Korvelt/firmware_cache/esp32s3";
    fs::create_directories(presets);
    fs::create_directories(chip_cache);
    fs::create_directories(dir / "backups");
    // Two name patterns are covered: ".kv-" with eight characters and ".tmp", and ".firmware-"
    // with six characters and ".part".
    const fs::path stale[] = {presets / ".kv-Ab3dEf9h.tmp", dir / "share/Korvelt/.kv-Zz9yY8xX.tmp",
                              chip_cache / ".firmware-a1B2c3.part", dir / "backups" / ".kv-Bb3dEf9h.tmp"};
    // The look-alike has only four characters between ".kv-" and ".tmp". It is made as old as the
    // stale files, so its name alone has to save it.
    const fs::path kept[] = {presets / ".kv-mine.tmp", presets / "Reef.json"};
    for (const fs::path& file : stale) write_file(file, "a whole copy");
    for (const fs::path& file : kept) write_file(file, "the user's");
    // Writing a file gives it the current time, so the age is set afterwards.
    const auto hour_ago = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const fs::path& file : stale) fs::last_write_time(file, hour_ago);
    for (const fs::path& file : kept) fs::last_write_time(file, hour_ago);
    // The name fits the pattern, with eight characters, but the file is new, so here the age alone
    // has to save it.
    write_file(presets / ".kv-Fresh123.tmp", "being written");

    ProcessOptions o = studio_options(dir);
    // The backup folder lies outside the data folder, and the studio learns of it through this
    // variable.
    o.set_env.push_back({"PRESET_BACKUP_DIR", (dir / "backups").string()});
    bool asked_to_close = false;
    ProcessResult r = run_until_first_slot_then_close(o, asked_to_close);
    EXPECT_TRUE(asked_to_close) << r.out << r.err;
    // Each stale file must be both gone and reported by its full path.
    for (const fs::path& file : stale) {
        EXPECT_FALSE(fs::exists(file)) << file;
        EXPECT_NE(r.out.find("🧹 Removed a temporary file left behind: " + file.string()), std::string::npos) << r.out;
    }
    for (const fs::path& file : kept) EXPECT_TRUE(fs::exists(file)) << file;
    EXPECT_TRUE(fs::exists(presets / ".kv-Fresh123.tmp"));
}

TEST(Studio, ClosingEndsTheProcessAtOnceWhileAWorkerRuns) {
    // A re-executed child: a forked one would share this process's display connection.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The worker sleeps for 30 seconds and is detached, since destroying a joinable thread would
    // terminate the process with another status. If on_app_close returned, the statement would run
    // to its end and the death test would fail, so the call itself has to end the process with
    // status 0.
    EXPECT_EXIT(
        {
            std::thread([] { std::this_thread::sleep_for(std::chrono::seconds(30)); }).detach();
            on_app_close();
        },
        ::testing::ExitedWithCode(0), "");
}
