/*
 * Checks how a log line is stamped and coloured, and where LogSink sends it: to standard output
 * while no view is set, otherwise to the view's callback. The threaded test logs from eight
 * workers, joins them, pumps events until the text widget holds the lines, and then reads them
 * back row by row.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "app/log_sink.h"
#include "support/tk_fixture.h"
#include "tk/interp.h"

using namespace korvelt;

TEST(LogLine, IsStampedAndColouredByExactLevel) {
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 11;
    t.tm_mday = 21;
    t.tm_hour = 7;
    t.tm_min = 5;
    t.tm_sec = 9;
    // With -1, mktime works out daylight saving itself, so the hour stays 7 in the local zone.
    t.tm_isdst = -1;
    EXPECT_EQ(format_log_line("Saved 💾 [x]", std::mktime(&t)), "[07:05:09] Saved 💾 [x]\n");
    EXPECT_EQ(log_level_colour("ok"), "#00CC66");
    EXPECT_EQ(log_level_colour("warn"), "#FFBB22");
    EXPECT_EQ(log_level_colour("err"), "#FF4444");
    EXPECT_EQ(log_level_colour("OK"), "");
    EXPECT_EQ(log_level_colour("debug"), "");
}

class LogView : public korvelt::testing::TkTest {};

TEST_F(LogView, WithoutAViewLinesGoToStandardOutputWithABlankLine) {
    LogSink sink;
    ::testing::internal::CaptureStdout();
    sink.log("hello");
    std::string out = ::testing::internal::GetCapturedStdout();
    // The stamp shows the current time, so only its length is checked: "[00:00:00] " takes 11
    // characters, and the message starts at offset 11.
    ASSERT_EQ(out.size(), std::string("[00:00:00] hello\n\n").size());
    EXPECT_EQ(out.substr(11), "hello\n\n");
}

TEST_F(LogView, LinesFromEightThreadsReachTheViewInEachThreadsOrder) {
    ui::TextBox view(ui::Widget(top), {{"state", "disabled"}});
    const std::string text = view.text_path();
    LogSink sink;
    sink.set_view([&](const std::string& line, const std::string& level) { append_to_text_view(view, line, level); });
    constexpr int kThreads = 8, kLines = 100;
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < kLines; ++i) sink.log("t" + std::to_string(t) + " " + std::to_string(i), "ok");
        });
    // Events are pumped only after this join, so log() must return without waiting for the view.
    for (auto& w : workers) w.join();
    auto line_count = [&] { return tk::to_int(tk::call({text, "count", "-lines", "1.0", "end"})); };
    // The last newline leaves an empty row, so 800 complete lines count as 801.
    ASSERT_TRUE(pump_until([&] { return line_count() > kThreads * kLines; }));
    // Threads may interleave freely; next[t] holds the number thread t must show next.
    std::vector<int> next(kThreads, 0);
    for (int row = 1; row <= kThreads * kLines; ++row) {
        std::string line = tk::call({text, "get", std::to_string(row) + ".11", std::to_string(row) + ".end"});
        ASSERT_GE(line.size(), 2u);
        int t = line[1] - '0';
        ASSERT_TRUE(t >= 0 && t < kThreads) << line;
        EXPECT_EQ(line, "t" + std::to_string(t) + " " + std::to_string(next[t]));
        ++next[t];
    }
    // Tk ignores inserts into a disabled text, so appending has to enable it and lock it again.
    EXPECT_EQ(tk::call({text, "cget", "-state"}), "disabled");
    EXPECT_EQ(tk::call({text, "tag", "cget", "ok", "-foreground"}), "#00CC66");
}
