// The studio and the board on loopback: the board found at start and shown in the left
// panel and on the setup button, SYNC with its flash on the toolbar clock, and the manual
// time dialog. The studio runs under Central European zone rules.

#include <gtest/gtest.h>
#include <chrono>
#include <filesystem>

#include "app/vantor_app.h"
#include "sidebars/mode_sidebar.h"
#include "support/dialog_driver.h"
#include "support/fake_controller.h"
#include "support/test_studio.h"
#include "support/time_zone.h"
#include "tk/events.h"
#include "ui/calendar.h"
#include "ui/entry.h"
#include "util/clock.h"
#include "util/process.h"

using namespace korvelt;
using namespace korvelt::testing;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

// The studio and the controller are static, so the tests of this suite share one running window.
// Text left in a field, a replaced clock or an open dialog carries over to the next test, so
// several tests put things back or wait for them to settle.
class BoardClock : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The zone is set before the studio exists, so even its first local times follow Central
        // European rules.
        use_zone(CENTRAL_EUROPE);
        fake = &shared_fake_controller();
        // The board must be listening before test_studio() runs. Being a function static, it
        // outlives this call, and SyncFindsABoardThatMovedAndMovesTheField still finds it at
        // 127.0.0.9. It shares the port of the shared controller and differs by loopback address.
        static FakeController board("127.0.0.9", fake->http_port());  // found by the start-up sweep
        app = &test_studio();
    }
    void SetUp() override { fake = &shared_fake_controller(); }

    std::string clock_text() const { return app->lbl_board_clock.cget("text").str(); }
    std::string clock_colour() const { return app->lbl_board_clock.cget("text_color").str(); }
    // Returns whether the condition came true within the limit. With a condition that is never
    // true it serves as a plain wait that keeps the event loop running.
    bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
        return tk::pump_until(done, limit);
    }

    static inline VantorApp* app = nullptr;
    static inline FakeController* fake = nullptr;
};

TEST_F(BoardClock, TheBoardFoundAtStartFillsTheLeftPanelAndTheSetupButton) {
    ModernModeSidebar& panel = *app->sidebar;
    ASSERT_TRUE(pump_until([&] { return panel.btn_hw_setup.cget("text").str() == "⚙️ System Management"; }, 5s));
    EXPECT_EQ(panel.ip_entry.get(), "127.0.0.9");
    EXPECT_EQ(panel.gui_network_title.cget("text").str(), "Network:");
    EXPECT_EQ(panel.gui_network_ssid.cget("text").str(), "FakeNet");
    EXPECT_EQ(app->discovery->controller_ip.get(), "127.0.0.9");
    EXPECT_EQ(app->discovery->hardware_id.get(), "KV-FAKE-127.0.0.9");
    EXPECT_FALSE(app->discovery->discover_running);
    // Only the first entry names std::pair. The element type is deduced from it and the other
    // braces convert to it.
    for (auto [key, value] : {std::pair{"fg_color", "#0A0A14"}, {"border_color", "#FF9900"}, {"text_color", "#FF9900"},
                              {"hover_color", "#2B1400"}, {"state", "normal"}})
        EXPECT_EQ(panel.btn_hw_setup.cget(key).str(), value) << key;
    const std::string log = studio_log(*app);
    const size_t located = log.find("📡 Wi-Fi Radar: Vantor Mini successfully located at 127.0.0.9");
    const size_t wifi = log.find("🔌 Interface Status: Connected via Wi-Fi Connection");
    const size_t locked = log.find("📝 Configuration address field locked to 127.0.0.9");
    // Checking the last position is enough. A missing earlier line gives npos, the largest size_t,
    // and then one of the two comparisons below fails.
    ASSERT_NE(locked, std::string::npos) << log;
    EXPECT_LT(located, wifi);
    EXPECT_LT(wifi, locked);

    // Another run replaces what was typed and leaves a disabled field disabled.
    panel.ip_entry.erase(0, "end");
    panel.ip_entry.insert(0, "127.0.0.99");
    // A disabled Tk entry ignores insert and delete, so the typing has to come first.
    panel.ip_entry.configure({{"state", "disabled"}});
    LogSince since(*app);
    app->auto_discover_board();
    EXPECT_EQ(panel.btn_hw_setup.cget("text").str(), "⚙️ System Management") << "a board was found before";
    // Both conditions are needed: the log line alone does not show that the run has ended.
    // LogSince leaves out the same line from start-up.
    ASSERT_TRUE(pump_until([&] { return since.count("successfully located") == 1 && !app->discovery->discover_running; }, 5s));
    EXPECT_EQ(panel.ip_entry.get(), "127.0.0.9");
    EXPECT_EQ(panel.ip_entry.cget("state").str(), "disabled");
    panel.ip_entry.configure({{"state", "normal"}});
}

TEST_F(BoardClock, SyncSendsTheComputersSecondAndFlashesTheClock) {
    fake->attach(*app);
    struct Case {
        double wall_clock;
        std::string log_line;
        std::string body;
    };
    // Fractions of a second are cut, not rounded. 11:00:00.999 UTC is 12:00:00 in winter (UTC+1),
    // and 22:59:59.9 UTC on 31 December stays 23:59:59, where rounding would move it into 2027. In
    // July the offset is two hours, so 10:00:00.5 UTC also gives 12:00:00, now with is_dst 1. The
    // timestamp stays in UTC seconds.
    const Case cases[] = {
        {utc(2026, 1, 15, 11, 0) + 0.999, "🕒 Synchronisiere Echtzeit-Uhr... 12:00:00 (Sommerzeit: Nein)",
         R"({"cmd": "sync_time", "timestamp": )" + std::to_string(utc(2026, 1, 15, 11, 0)) +
             R"(, "year": 2026, "month": 1, "day": 15, "hour": 12, "minute": 0, "second": 0, "is_dst": 0})"},
        {utc(2026, 12, 31, 22, 59) + 59.9, "🕒 Synchronisiere Echtzeit-Uhr... 23:59:59 (Sommerzeit: Nein)",
         R"({"cmd": "sync_time", "timestamp": )" + std::to_string(utc(2026, 12, 31, 22, 59) + 59) +
             R"(, "year": 2026, "month": 12, "day": 31, "hour": 23, "minute": 59, "second": 59, "is_dst": 0})"},
        {utc(2026, 7, 15, 10, 0) + 0.5, "🕒 Synchronisiere Echtzeit-Uhr... 12:00:00 (Sommerzeit: Ja)",
         R"({"cmd": "sync_time", "timestamp": )" + std::to_string(utc(2026, 7, 15, 10, 0)) +
             R"(, "year": 2026, "month": 7, "day": 15, "hour": 12, "minute": 0, "second": 0, "is_dst": 1})"},
    };
    const auto real_clock = app->wall_clock;
    size_t sent = 0;
    for (const Case& c : cases) {
        LogSince since(*app);
        app->wall_clock = [t = c.wall_clock] { return t; };
        app->sync_time_auto();
        // The awaited total grows with each case, so a request from an earlier case cannot satisfy
        // the wait, and back() is the new one.
        ASSERT_TRUE(fake->wait_for("/api/sync_time", ++sent, 3s));
        EXPECT_EQ(fake->requests("/api/sync_time").back().body, c.body);
        ASSERT_TRUE(pump_until([&] { return since.count("✓ Hardware: Time synced to Vantor (127.0.0.2).") == 1; }, 3s));
        EXPECT_EQ(since.count(c.log_line), 1u) << since.text();
        EXPECT_EQ(since.count("⏰ Vantor RTC gesetzt: "), 1u);
    }
    app->wall_clock = real_clock;
    // 1300 ms outlasts the 1200 ms colour reset of the last case. A reset still pending would cut
    // short the flash measured next.
    pump_until([] { return false; }, 1300ms);  // the flashes of the table end

    // The flash: green at once, the running clock within 300 ms while still green, the
    // clock's own colour 1200 ms after the click.
    const auto start = Clock::now();
    app->sync_time_auto();
    EXPECT_EQ(clock_text(), "⚡ TIME SYNCHRONIZED!");
    EXPECT_EQ(clock_colour(), "#00FF00");
    // rfind with position 0 tests for a prefix. Text and colour are restored separately: the
    // running clock overwrites the text first, and the colour follows later.
    ASSERT_TRUE(pump_until([&] { return clock_text().rfind("🕒 Board Time: ", 0) == 0; }, 400ms));
    EXPECT_EQ(clock_colour(), "#00FF00");
    ASSERT_TRUE(pump_until([&] { return clock_colour() == "#00FFCC"; }, 2s));
    EXPECT_GE(Clock::now() - start, 1150ms);
    EXPECT_LT(Clock::now() - start, 1600ms);

    // A second SYNC 600 ms after the first turns back already at the first one's deadline.
    const auto first = Clock::now();
    app->sync_time_auto();
    pump_until([] { return false; }, 600ms);
    app->sync_time_auto();
    ASSERT_TRUE(pump_until([&] { return clock_colour() == "#00FFCC"; }, 2s));
    EXPECT_LT(Clock::now() - first, 1600ms);
    // This runs past 1800 ms, the second click's own deadline, to show that the colour stays
    // normal then too.
    pump_until([] { return false; }, 800ms);
    EXPECT_EQ(clock_colour(), "#00FFCC");
}

TEST_F(BoardClock, SyncFindsABoardThatMovedAndMovesTheField) {
    fake->attach(*app);
    app->sidebar->ip_entry.erase(0, "end");
    app->sidebar->ip_entry.insert(0, "127.0.0.40");  // nobody answers there
    LogSince since(*app);
    app->sync_time_auto();
    ASSERT_TRUE(pump_until([&] { return since.count("✓ Hardware: Time synced after IP recovery (127.0.0.9).") == 1; }, 5s))
        << since.text();
    EXPECT_EQ(app->sidebar->ip_entry.get(), "127.0.0.9");
    EXPECT_EQ(since.count("📶 [GUI] IP-Feld automatisch auf neue Heimnetz-IP 127.0.0.9 umgestellt!"), 1u);
}

TEST_F(BoardClock, TheManualDialogSendsThePickedDayAndTime) {
    fake->attach(*app);
    pump_until([&] { return clock_text().rfind("🕒 Board Time: ", 0) == 0; }, 2s);  // no flash of an earlier SYNC
    LogSince since(*app);
    app->open_manual_time_popup();
    ui::Toplevel box = find_box(app->root);
    ASSERT_FALSE(box.is_null());
    EXPECT_EQ(box.title(), "🕒 Manuelle Zeit-Synchronisation");
    EXPECT_EQ(tk::call({"grab", "current"}), box.path()) << "the studio takes no input meanwhile";
    ui::Entry entry_time;
    ui::Calendar cal;
    for (const ui::Widget& w : descendants(box)) {
        if (w.is<ui::Entry>()) entry_time = w.as<ui::Entry>();
        if (w.is<ui::Calendar>()) cal = w.as<ui::Calendar>();
    }
    ASSERT_FALSE(entry_time.is_null());
    ASSERT_FALSE(cal.is_null());
    EXPECT_EQ(cal.selection_get(), local_today());
    ui::Button save = find_button(box, "💾 Zeit an Vantor übertragen");

    // A refused time: the one line, the dialog stays with the input as typed.
    entry_time.erase(0, "end");
    // 24:00 has the right shape but lies one minute past 23:59, so the range is tested and not
    // just the format.
    entry_time.insert(0, "24:00");
    save.invoke();
    EXPECT_EQ(since.count("❌ Zeit-Format ungültig! Bitte HH:MM eingeben."), 1u);
    EXPECT_TRUE(box.winfo_exists());
    EXPECT_EQ(entry_time.get(), "24:00");

    cal.configure({{"year", 2026}, {"month", 7}, {"day", 15}});
    entry_time.erase(0, "end");
    // Single digits are accepted and padded to 07:05:00. In July that is 05:05 UTC, with is_dst 1.
    entry_time.insert(0, "7:5");
    save.invoke();
    EXPECT_FALSE(box.winfo_exists());
    EXPECT_EQ(since.count("🕒 Manuelle Zeit gesetzt: 15.07.2026 07:05:00"), 1u);
    const std::string expected = R"({"cmd": "sync_time", "timestamp": )" + std::to_string(utc(2026, 7, 15, 5, 5)) +
                                 R"(, "year": 2026, "month": 7, "day": 15, "hour": 7, "minute": 5, "second": 0, "is_dst": 1})";
    // Counts exact bodies instead of taking the last request, so other time syncs in the list do
    // not matter.
    auto sent_picked = [&] {
        size_t n = 0;
        for (const auto& r : fake->requests("/api/sync_time")) n += r.body == expected;
        return n;
    };
    ASSERT_TRUE(pump_until([&] { return sent_picked() == 1; }, 3s));
    EXPECT_NE(clock_text(), "⚡ TIME SYNCHRONIZED!") << "no flash for the manual time";

    // Closed by the window manager: nothing is sent or logged.
    pump_until([&] { return since.count("✓ Hardware: Time synced") == 1; }, 3s);
    app->open_manual_time_popup();
    box = find_box(app->root);
    const std::string before = since.text();
    const size_t requests_before = fake->requests("/api/sync_time").size();
    send_wm_delete(box);
    ASSERT_TRUE(pump_until([&] { return !box.winfo_exists(); }, 2s));
    // Gives a late request or log line time to show up before the comparison.
    pump_until([] { return false; }, 200ms);
    EXPECT_EQ(since.text(), before);
    EXPECT_EQ(fake->requests("/api/sync_time").size(), requests_before);
}

// By hand: build/manual_time_dialog.png.
TEST_F(BoardClock, DISABLED_ScreenshotOfTheManualDialog) {
    app->open_manual_time_popup();
    ui::Toplevel box = find_box(app->root);
    // A window that is not yet mapped would be missing from the picture. The update after it draws
    // what is still pending.
    pump_until([&] { return tk::call({"winfo", "ismapped", box.path()}) == "1"; }, 2s);
    tk::call({"update"});
    const auto shot = std::filesystem::path(KORVELT_BINARY_DIR) / "manual_time_dialog.png";
    // import is ImageMagick's capture tool. It takes the whole root window, so an X display is
    // needed.
    EXPECT_EQ(run_process({"import", "-window", "root", shot.string()}).exit_code, 0);
    box.destroy();
}

}  // namespace
