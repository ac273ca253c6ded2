// The system-management window on the real main window: one window raised while it is open,
// centred and following, its status from the fake controller, buttons that close it before
// they act; the hardware button's faces; and the whole road in the real studio, from the
// found board to the Wi-Fi change over USB and the restart.

#include "support/dialog_driver.h"  // first: gtest before X11

#include "support/event_loop_gaps.h"

#include <thread>

#include "app/vantor_app.h"
#include "dialogs/box_style.h"
#include "installer/hardware_installer.h"
#include "installer/raw_repl.h"
#include "provisioning/board_status.h"
#include "provisioning/device_management.h"
#include "tk/operation.h"
#include "provisioning/hardware_button.h"
#include "provisioning/wifi_dialog.h"
#include "sidebars/mode_sidebar.h"
#include "support/fake_board.h"
#include "support/pty_ports.h"
#include "support/recording_management_host.h"
#include "support/scoped_env.h"
#include "support/studio_test.h"
#include "support/tk_fixture.h"
#include "util/process.h"

using namespace korvelt;
using namespace korvelt::testing;
using namespace std::chrono_literals;

namespace {

// An empty path stands for no window and is answered without asking Tk.
bool exists(const std::string& path) { return !path.empty() && tk::call({"winfo", "exists", path}) == "1"; }

// The predicate never holds, so the event loop runs for the whole time. Timers and window events
// keep being served, which a plain sleep would hold up.
void wait(std::chrono::milliseconds time) {
    tk::pump_until([] { return false; }, time);
}

// Runs a DeviceManagement of its own per test on the studio's main window, with a recording host
// in place of the studio. What the window asks of its host becomes a list of strings the tests
// compare in order.
class ManagementWindow : public StudioTest {
protected:
    // This hides the base's static function of the same name, so the base has to be called
    // explicitly. A search still running would add its own probes to the exact request counts
    // below.
    static void SetUpTestSuite() {
        StudioTest::SetUpTestSuite();
        // The studio's own search probes the fake too; the tests count requests after it.
        tk::pump_until([] { return !app->discovery->discover_running; }, 15s);
    }
    void SetUp() override {
        StudioTest::SetUp();
        host.main = app->root;
        host.address = fake->host();
    }
    // A test may leave its window open or an outcome still posted. Both are dealt with here, while
    // host and management still exist. The check comes first because the stored path may name a
    // window already destroyed.
    void TearDown() override {
        if (is_open()) window().destroy();
        host.drain();
    }
    // Asks Tk rather than testing the string for emptiness, because the path outlives a window
    // closed by one of its buttons.
    bool is_open() const { return exists(management.management_window); }
    // Wraps the stored path anew at each call, so it follows a reopening. Call it only while that
    // path names a living window.
    ui::Toplevel window() const { return ui::Widget(management.management_window).as<ui::Toplevel>(); }
    std::string status() const { return management.device_status_label.cget("text").str(); }
    // The geometry string expected for the main window's present place and size. Pollers call it
    // again on every pass, because the main window may still be moving and a value kept from
    // before would be stale.
    std::string centred() const {
        const ui::Widget& main = app->root;
        const ui::Toplevel win = window();
        return "520x580" + dialogs::centred_position(main.winfo_rootx(), main.winfo_rooty(), main.winfo_width(),
                                                     main.winfo_height(), win.winfo_width(), win.winfo_height());
    }
    // Counts the lines of the script bound to the main window's Configure event: an empty script
    // is 0, and two lines hold one newline, giving 2. Only differences between two counts matter,
    // as the studio may have handlers of its own.
    static size_t configure_handlers() {
        const std::string script = tk::call({"bind", ".", "<Configure>"});
        return script.empty() ? 0 : std::count(script.begin(), script.end(), '\n') + 1;
    }
    // The window manager places windows asynchronously, so the geometry is polled instead of read
    // once. A failed ASSERT_TRUE returns from this helper only.
    void open_and_place() {
        management.open_device_management();
        ASSERT_TRUE(tk::pump_until([&] { return window().geometry() == centred(); }, 2s)) << window().geometry();
    }

    // Members are built in the order they are declared, so host must stay above management, which
    // is constructed from it.
    RecordingManagementHost host;
    DeviceManagement management{host};
};

TEST_F(ManagementWindow, ASecondOpeningRaisesTheOneWindowWithoutMovingIt) {
    // Taken before the first opening, so that the later comparison covers both openings together.
    const size_t handlers = configure_handlers();
    open_and_place();
    const std::string path = management.management_window;
    EXPECT_EQ(window().title(), "⚙️ SYSTEM MANAGEMENT");
    EXPECT_EQ(window().master(), app->root);
    // Off centre and below the others on purpose: a second opening that centred the window again,
    // or failed to raise it, would now show.
    window().geometry("+7+9");
    tk::call({"update"});
    tk::call({"lower", path});
    tk::call({"update"});

    management.open_device_management();
    tk::call({"update"});
    EXPECT_EQ(management.management_window, path);
    size_t windows = 0;
    // Counts by title among the main window's children, since a second window would have another
    // path and the stored path alone could not reveal it.
    for (const ui::Widget& c : app->root.winfo_children())
        if (c.is<ui::Toplevel>() && c.as<ui::Toplevel>().title() == "⚙️ SYSTEM MANAGEMENT") ++windows;
    EXPECT_EQ(windows, 1u);
    EXPECT_EQ(window().geometry(), "520x580+7+9");
    // Two openings, one more handler: raising the existing window must not bind the following
    // again.
    EXPECT_EQ(configure_handlers(), handlers + 1);
    // Tk lists the stacking order from lowest to highest, so the last entry is the window on top.
    // The focus may sit on a widget inside the window, hence the step up to its toplevel on the
    // next line.
    EXPECT_EQ(tk::call({"lindex", tk::call({"wm", "stackorder", "."}), "end"}), path);
    EXPECT_EQ(tk::call({"winfo", "toplevel", tk::call({"focus"})}), path);

    // A minimised window comes back.
    minimise_as_window_manager(window());
    // The window manager acts in its own time. Without this wait the next opening could meet a
    // window that is still normal, and the check after it would prove nothing.
    ASSERT_TRUE(tk::pump_until([&] { return window().state() == "iconic"; }, 2s));
    management.open_device_management();
    EXPECT_EQ(window().state(), "normal");
}

TEST_F(ManagementWindow, FollowsTheMainWindowWhileOpen) {
    open_and_place();
    app->root.geometry("1500x1000+40+30");
    ASSERT_TRUE(tk::pump_until([&] { return window().geometry() == centred(); }, 2s)) << window().geometry();
    press(find_button(window(), "✖ CLOSE"));
    // Closing by the button leaves the path set, so the handler meets a path whose window is gone.
    // The wait gives the resize event time to arrive before the check that nothing came back.
    app->root.geometry("1550x1020+0+0");  // the closed window's handler does nothing
    wait(100ms);
    EXPECT_FALSE(is_open());
}

// There are two ways to close: the window manager's empties management_window, while the window's
// own button leaves the old path in it. A path that is set is therefore no proof of an open
// window.
TEST_F(ManagementWindow, OnlyTheWindowManagersCloseForgetsTheWindow) {
    management.open_device_management();
    tk::call({"update"});
    send_wm_delete(window());
    ASSERT_TRUE(tk::pump_until([&] { return management.management_window.empty(); }, 2s));

    management.open_device_management();
    const std::string second = management.management_window;
    // The status check's outcome is posted to the host and nothing here drains it, so the label
    // still has the text it was opened with.
    EXPECT_EQ(status(), STATUS_CHECKING);
    press(find_button(window(), "✖ CLOSE"));
    EXPECT_EQ(management.management_window, second);  // names a window that is gone
    EXPECT_FALSE(is_open());

    management.open_device_management();
    // The stale path must not be mistaken for an open window: this opening has to build a new one,
    // with the label back at its first text.
    EXPECT_NE(management.management_window, second);
    EXPECT_TRUE(is_open());
    EXPECT_EQ(status(), STATUS_CHECKING);
}

TEST_F(ManagementWindow, ActionButtonsCloseTheWindowBeforeTheyAct) {
    const std::string sending = "log info ⚡ Sending reboot command to " + fake->host() + "...";
    const struct {
        const char* button;
        std::vector<std::string> events;
    } cases[] = {
        {"🛠 REPAIR FIRMWARE", {"log info 🛠 Firmware Reparatur gestartet...", "setup repair", "closed"}},
        {"📡 CHANGE WLAN", {"wifi", "closed"}},
        {"🔄 SOFT RESET",
         {"log info 🔄 Soft Reset angefordert", sending, "log ok ✅ Controller reboot initiated."}},
    };
    // Adds a mark saying whether the window still existed at the moment the host was called. That
    // is how "wifi" followed by "closed" proves the order. Log entries bring no such mark, so the
    // soft reset row relies on the check after the press.
    host.on_call = [this] { host.note(is_open() ? "open" : "closed"); };
    for (const auto& c : cases) {
        management.open_device_management();
        tk::call({"update"});
        host.clear();  // the status check's outcome is posted, not drained
        press(find_button(window(), c.button));
        EXPECT_FALSE(is_open()) << c.button;
        EXPECT_FALSE(management.management_window.empty());
        EXPECT_EQ(host.events(), c.events) << c.button;
    }
    // Of the three buttons only the soft reset reaches this route, and it does so once.
    EXPECT_EQ(fake->requests("/api/reset").size(), 1u);
}

// A second reboot pressed while the board is asked is refused. A refresh (started by its
// timer, not a click) that finds the reboot running waits for its turn; it used to be dropped.
TEST_F(ManagementWindow, ASlowBoardKeepsTheWindowAnsweringASecondRebootIsRefusedAndARefreshWaitsItsTurn) {
    // The answers must take longer than the 250 and 300 ms timers below. With 700 ms both timers
    // fire while the first reboot is still waiting for its answer.
    fake->command("delay /api/reset 700");
    fake->command("delay /api/hardware_id 700");
    fake->command(R"(reply /api/hardware_id 200 {"hardware_id": "kv-2", "ssid": "Reef"})");
    const std::string refused = "log warn ⚠️ [SYSTEM] The board is still being asked; wait for its answer.";
    host.clear();
    // Both timers are set before the blocking-looking call below and run inside it, because
    // soft_reset keeps the event loop going until the board has answered.
    tk::after(250, [&] { management.soft_reset(); });
    tk::after(300, [&] { management.refresh_device_state(); });
    const EventLoopGaps gaps;
    management.soft_reset();
    // The longest stretch in which the event loop was not served. A request made on the interface
    // thread would push it to about the 700 ms delay.
    EXPECT_LT(gaps.longest(), EventLoopGaps::LIMIT);
    EXPECT_EQ(host.events(refused).size(), 1u);
    EXPECT_EQ(host.events("log ok ✅ Controller reboot initiated.").size(), 1u);
    // The refresh came due during the reboot but has not reported yet. Its identity, written as
    // hardware_id|ssid, appears only in the pumping below.
    EXPECT_TRUE(host.events("identity").empty());
    ASSERT_TRUE(tk::pump_until([&] { host.drain(); return !host.events("identity kv-2|Reef").empty(); }, 5s))
        << ::testing::PrintToString(host.events());
    EXPECT_EQ(host.events(refused).size(), 1u);  // the refresh waited without a word
    // The refused reboot never reached the board, and the refresh that waited asked it once.
    EXPECT_EQ(fake->requests("/api/reset").size(), 1u);
    EXPECT_EQ(fake->requests("/api/hardware_id").size(), 1u);
    fake->reset();
}

// Before, each refresh asked for during an operation queued one more request; they then ran
// one after another, and a reboot pressed meanwhile was refused as "still being asked".
TEST_F(ManagementWindow, OneRefreshWaitsForItsTurnAndNeverRefusesTheUsersStart) {
    fake->command("delay /api/hardware_id 700");
    fake->command(R"(reply /api/hardware_id 200 {"hardware_id": "kv-3", "ssid": "Reef"})");
    host.clear();
    // Holding this operation stands in for a running installation. Refreshes asked for meanwhile
    // have to wait until it is released.
    std::optional<tk::Operation> installation = tk::begin_operation("The installation");
    ASSERT_TRUE(installation);
    for (int press = 0; press < 3; ++press) management.refresh_device_state();
    wait(100ms);
    EXPECT_TRUE(fake->requests("/api/hardware_id").empty()) << "it waits for the installation's end";
    installation.reset();
    // Long enough for the waiting refresh to start, yet well inside its 700 ms delay, so the
    // reboot below meets a request that is still under way.
    wait(150ms);  // the refresh asks the board now
    management.soft_reset();
    EXPECT_EQ(host.events("log ok ✅ Controller reboot initiated.").size(), 1u) << ::testing::PrintToString(host.events());
    EXPECT_TRUE(host.events("log warn").empty()) << ::testing::PrintToString(host.events());
    ASSERT_TRUE(tk::pump_until([&] { host.drain(); return !host.events("identity kv-3|Reef").empty(); }, 5s));
    // Longer than one delayed answer, so a second refresh left in a queue would have reached the
    // board by now and raised the count.
    wait(1000ms);
    EXPECT_EQ(fake->requests("/api/hardware_id").size(), 1u);
    EXPECT_EQ(fake->requests("/api/reset").size(), 1u);
    fake->reset();
}

TEST_F(ManagementWindow, RefreshClosesTheWindowAndReadsTheBoard200msLater) {
    management.open_device_management();
    // The opening's own check has to finish first. Its request is then the one counted below, and
    // its log line cannot be taken for an event of the refresh.
    ASSERT_TRUE(host.wait_for("log ok 🔄 Device status refreshed."));
    ASSERT_EQ(fake->requests("/api/hardware_id").size(), 1u);
    host.clear();
    fake->command(R"(reply /api/hardware_id 200 {"hardware_id": "kv-1", "ssid": "Reef"})");

    ::testing::internal::CaptureStdout();
    const auto pressed = std::chrono::steady_clock::now();
    press(find_button(window(), "🔄 REFRESH STATUS"));
    EXPECT_FALSE(is_open());
    // Checked at 120 ms, before the 200 ms are over: the count is still the one from the opening.
    wait(120ms);
    EXPECT_EQ(fake->requests("/api/hardware_id").size(), 1u);
    ASSERT_TRUE(tk::pump_until([&] { host.drain(); return !host.events().empty(); }, 2s));
    EXPECT_GE(std::chrono::steady_clock::now() - pressed, 200ms);
    // This path reports the identity and nothing else, whereas the check made on opening logs a
    // line and leaves the identity alone.
    EXPECT_EQ(host.events(), std::vector<std::string>{"identity kv-1|Reef"});

    // A window already gone: the refresh still comes.
    management.refresh_after_close(management.management_window);
    // The host was not cleared, so two events mean one from the button and one from this call.
    ASSERT_TRUE(tk::pump_until([&] { host.drain(); return host.events().size() == 2; }, 2s));
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("🔄 Management geschlossen - Hardwarestate wird aktualisiert\n"), std::string::npos);
    EXPECT_NE(printed.find(R"(🔥 DEVICE STATE UPDATED: {"hardware_id": "kv-1", "ssid": "Reef"})"),
              std::string::npos)
        << printed;
}

TEST_F(ManagementWindow, StatusLabelShowsTheBoardAsTheControllerAnswers) {
    const std::string heading = "📡 DEVICE STATUS\n\n";
    const struct {
        const char* what;
        std::optional<std::string> address;
        std::string script, status, log;
    } cases[] = {
        {"no address", "0.0.0.0", "", heading + "STATUS: OFFLINE\nIP: ---", ""},
        {"the board", fake->host(), "",
         heading + "STATUS: ONLINE\nSSID: FakeNet\nIP: " + fake->host() + "\nHW: KV-FAKE-" + fake->host(),
         "log ok 🔄 Device status refreshed."},
        {"members missing", fake->host(), "reply /api/hardware_id 200 {}",
         heading + "STATUS: ONLINE\nSSID: UNKNOWN\nIP: " + fake->host() + "\nHW: UNKNOWN",
         "log ok 🔄 Device status refreshed."},
        {"refused", fake->host(), "reply /api/hardware_id 404 {}", heading + "STATUS: ERROR\nHTTP 404",
         "log err ❌ Status refresh failed: HTTP 404"},
    };
    for (const auto& c : cases) {
        // Drops the previous row's scripted reply, so that each row starts from the fake's
        // ordinary answer and its own request count.
        fake->reset();
        if (!c.script.empty()) fake->command(c.script);
        host.address = c.address;
        host.clear();
        management.open_device_management();
        if (!c.log.empty()) {
            ASSERT_TRUE(host.wait_for("log", 5s)) << c.what;
        }
        EXPECT_EQ(status(), c.status) << c.what;
        EXPECT_EQ(host.events(), c.log.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.log})
            << c.what;  // the identity is not written
        EXPECT_EQ(fake->requests("/api/hardware_id").size(), c.log.empty() ? 0u : 1u) << c.what;
        // Destroyed so that the next row opens a new window and starts a new check, instead of
        // raising this one.
        window().destroy();
    }

    // The outcome for a window closed meanwhile goes nowhere.
    host.clear();
    fake->command("delay /api/hardware_id 100");
    management.open_device_management();
    window().destroy();
    // Proves the check really went out. Only then does the silence below mean that its outcome was
    // dropped, not that nothing was asked. The 200 ms that follow outlast the 100 ms delay.
    ASSERT_TRUE(fake->wait_for("/api/hardware_id", 1, 2s));
    wait(200ms);
    host.drain();
    EXPECT_TRUE(host.events().empty());
}

TEST(HardwareButton, AFailedConfigureIsPrintedAfterTheDecision) {
    // Configuring a destroyed widget makes Tk raise an error. It must end up as printed text and
    // not leave relabel_hardware_button as an exception. Only the start of the output is compared,
    // because the rest is the error's own wording.
    ui::Button gone(test_studio().root, {});
    gone.destroy();
    ::testing::internal::CaptureStdout();
    relabel_hardware_button(gone, false, true, {});
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.rfind("🧭 SETUP DECISION: BOARD_FOUND= False DISCOVER= True\n"
                            "💥 Button Transformation fehlgeschlagen: ",
                            0),
              0u)
        << printed;
}

}  // namespace

namespace {

class StudioHardwareButton : public StudioTest {
protected:
    // The studio is shared, so windows opened through it must go. The search flag is cleared
    // before the relabelling, which reads it to choose the face.
    void TearDown() override {
        for (const ui::Widget& c : app->root.winfo_children())
            if (c.is<ui::Toplevel>()) c.as<ui::Toplevel>().destroy();
        app->discovery->discover_running = false;
        app->setup_lab_override_button();
    }
    void show(bool found, bool running) {
        app->discovery->board_found = found;
        app->discovery->discover_running = running;
        app->setup_lab_override_button();
    }
    // The options come out in a fixed order that the expected list in the test below has to match.
    // The label is left out, as it is what differs between faces.
    static std::vector<std::string> look() {
        std::vector<std::string> out;
        for (const char* key : {"fg_color", "text_color", "border_color", "border_width", "hover_color", "state",
                                "height"})
            out.push_back(button().cget(key).str());
        return out;
    }
    static ui::Button& button() { return app->sidebar->btn_hw_setup; }
    static ui::Toplevel selector() { return window_titled(app->root, "🔌 Vantor Port Selector"); }
};

TEST_F(StudioHardwareButton, EachFaceInTheOneOrangeLookRunsItsCommand) {
    const std::vector<std::string> orange{"#0A0A14", "#FF9900", "#FF9900", "1", "#2B1400", "normal", "26"};
    ScratchDir scratch;
    PtyPorts ports(scratch.path(), {"ttyACM0"});
    ScopedEnv listed("KORVELT_SERIAL_PORTS", ports.setting());

    show(false, true);  // a found board is not yet known: checking
    EXPECT_EQ(button().cget("text").str(), "🔎 Board wird geprüft...");
    EXPECT_EQ(look(), orange);
    press(button());
    // Time for a click to take effect, if it had one. While checking, the button keeps its face
    // and opens nothing.
    wait(150ms);
    EXPECT_EQ(button().cget("text").str(), "🔎 Board wird geprüft...");
    EXPECT_TRUE(selector().is_null());

    show(false, false);
    EXPECT_EQ(button().cget("text").str(), "🔌 Vantor Setup");
    EXPECT_EQ(look(), orange);
    // Set beforehand so that the next check shows the setup click clearing it: an ordinary setup
    // must not inherit an earlier repair.
    app->hardware_installer->repair_mode = true;
    press(button());
    EXPECT_FALSE(app->hardware_installer->repair_mode);
    ASSERT_FALSE(selector().is_null());
    // Closed here so that the selector found at the end can only come from the repair button.
    selector().destroy();

    show(true, true);  // a found board wins over a search still marked as running
    EXPECT_EQ(button().cget("text").str(), "⚙️ System Management");
    EXPECT_EQ(look(), orange);
    press(button());
    const ui::Toplevel management = window_titled(app->root, "⚙️ SYSTEM MANAGEMENT");
    ASSERT_FALSE(management.is_null());
    EXPECT_EQ(app->device_management->management_window, management.path());
    press(find_button(management, "🛠 REPAIR FIRMWARE"));
    EXPECT_FALSE(management.winfo_exists());
    EXPECT_TRUE(app->hardware_installer->repair_mode);
    EXPECT_FALSE(selector().is_null());
}

TEST_F(StudioHardwareButton, ChangeWlanOpensTheWindowsOwnWifiDialog) {
    show(true, false);
    press(button());
    const ui::Toplevel management = window_titled(app->root, "⚙️ SYSTEM MANAGEMENT");
    ASSERT_FALSE(management.is_null());
    press(find_button(management, "📡 CHANGE WLAN"));
    EXPECT_FALSE(management.winfo_exists());
    EXPECT_FALSE(window_titled(app->root, WIFI_DIALOG_TITLE).is_null());
}

// The DISABLED_ prefix makes GoogleTest skip this unless disabled tests are asked for. It needs
// the import program and writes its pictures to the build folder.
TEST_F(StudioHardwareButton, DISABLED_ScreenshotsOfTheWindowAndTheButtonsFaces) {
    const auto shoot = [](const std::string& name) {
        wait(300ms);
        const std::string file = (std::filesystem::path(KORVELT_BINARY_DIR) / name).string();
        EXPECT_EQ(run_process({"import", "-window", "root", file}).exit_code, 0);
    };
    app->discovery->controller_ip.set(fake->host());
    for (const auto& [found, running, name] : {std::tuple{false, true, "button_checking.png"},
                                               std::tuple{false, false, "button_setup.png"},
                                               std::tuple{true, false, "button_management.png"}}) {
        show(found, running);
        shoot(name);
    }
    // The loop ended on the management face, so this click opens the system-management window.
    press(button());
    tk::pump_until(
        [] {
            const std::string status = app->device_management->device_status_label.cget("text").str();
            return status.find("STATUS: ONLINE") != std::string::npos;
        },
        3s);
    shoot("system_management.png");
}

// Drives the real studio from outside, as its user would: clicks on the buttons it shows
// and text typed into a dialog's entries, sent through Tk's own send.
constexpr const char* STUDIO_DRIVER = R"tcl(
proc kt_descendants {w} {
    set out {}
    foreach c [winfo children $w] { lappend out $c; set out [concat $out [kt_descendants $c]] }
    return $out
}
proc kt_window {title} {
    foreach w [winfo children .] {
        if {[winfo toplevel $w] eq $w && [wm title $w] eq $title && [winfo viewable $w]} { return $w }
    }
    return ""
}
proc kt_click {text} {
    foreach c [kt_descendants .] {
        if {[winfo class $c] ne "Canvas" || ![winfo viewable $c]} continue
        foreach item [$c find all] {
            if {[$c type $item] eq "text" && [$c itemcget $item -text] eq $text} {
                event generate $c <ButtonPress-1> -x 4 -y 4
                event generate $c <ButtonRelease-1> -x 4 -y 4
                return $c
            }
        }
    }
    return ""
}
proc kt_type {title index text} {
    set entries {}
    foreach c [kt_descendants [kt_window $title]] { if {[winfo class $c] eq "Entry"} { lappend entries $c } }
    set e [lindex $entries $index]
    $e delete 0 end
    $e insert 0 $text
}
)tcl";

// Runs the studio as a child process on a thread, with a fake controller on the network and a fake
// board on a serial port. This process needs its own Tk interpreter, because Tk's send works
// between interpreters on one display.
TEST(StudioRoad, AFoundBoardGetsItsNewWifiOverUsbAndTheStudioRestartsItself) {
    if (!tk::initialized()) tk::init();
    ScratchDir scratch;
    for (const char* folder : {"home", "share", "board"}) std::filesystem::create_directories(scratch / folder);
    FakeController found("127.0.0.5");  // the only board discovery can find
    FakeBoard board(scratch / "ttyACM0");
    board.play_micropython(scratch / "board");

    // Guards output, which is appended to as the child prints and searched from the test's thread.
    std::mutex mutex;
    std::string output;
    ProcessOptions o;
    o.timeout = 100s;
    o.cwd = scratch.path();
    o.set_env = {{"HOME", (scratch / "home").string()},
                 {"XDG_DATA_HOME", (scratch / "share").string()},
                 {"KORVELT_CONTROLLER_DEFAULT_IP", "127.0.0.1"},
                 {"KORVELT_CONTROLLER_HTTP_PORT", std::to_string(found.http_port())},
                 {"KORVELT_CONTROLLER_UDP_PORT", std::to_string(found.udp_port())},
                 {"KORVELT_SERIAL_PORTS", board.link().string()}};
    o.on_line = [&](std::string_view line) {
        std::lock_guard lock(mutex);
        output.append(line).append("\n");
    };
    // Counts occurrences instead of merely finding one, because the restart shows as the same line
    // printed a second time.
    auto printed = [&](const std::string& needle) {
        std::lock_guard lock(mutex);
        size_t n = 0;
        for (size_t at = output.find(needle); at != std::string::npos; at = output.find(needle, at + 1)) ++n;
        return n;
    };
    ProcessResult result;
    std::atomic<bool> ended{false};
    std::thread studio([&] {
        // The result is stored before ended is set, and the test reads it only after joining the
        // thread.
        result = run_process({KORVELT_STUDIO_BINARY}, o);
        ended = true;
    });
    std::string studio_app;
    // A failed send gives an empty string, the same answer the driver's procedures give when they
    // find nothing. Polls can therefore treat a studio that is starting, restarting or gone as
    // "not yet".
    auto tcl = [&](const std::string& script) -> std::string {
        try {
            return tk::call({"send", studio_app, script});
        } catch (const std::exception&) {
            return std::string();  // not there (yet, or any more)
        }
    };

    const std::string started = "VantorApp Klasse wurde initialisiert!";
    EXPECT_TRUE(tk::pump_until([&] { return printed("🧭 SETUP DECISION: BOARD_FOUND= True") > 0; }, 40s));
    // Picks the interpreter that is not this process's own. It has to wait for the printed
    // decision above, since the studio is not sure to be registered before.
    for (const std::string& name : tk::split_list(tk::call({"winfo", "interps"})))
        if (name != tk::call({"tk", "appname"})) studio_app = name;
    tcl(STUDIO_DRIVER);
    // A button is clicked once it is on the screen.
    auto click = [&](const std::string& text) {
        // The procedure returns the path of the canvas it clicked, or nothing when no visible one
        // has that text. The first success ends the polling, so the button is clicked once.
        return tk::pump_until([&] { return tcl("kt_click {" + text + "}") != ""; }, 10s);
    };
    EXPECT_TRUE(click("⚙️ System Management"));
    EXPECT_TRUE(tk::pump_until([&] { return tcl("kt_window {⚙️ SYSTEM MANAGEMENT}") != ""; }, 5s));
    EXPECT_TRUE(click("📡 CHANGE WLAN"));
    EXPECT_TRUE(tk::pump_until([&] { return tcl(std::string("kt_window {") + WIFI_DIALOG_TITLE + "}") != ""; }, 5s));
    EXPECT_EQ(tcl("kt_window {⚙️ SYSTEM MANAGEMENT}"), "");
    // Entries are addressed by their order in the dialog: 0 takes the network name, 1 the key. The
    // braces keep text with a space together as one Tcl word.
    tcl(std::string("kt_type {") + WIFI_DIALOG_TITLE + "} 0 {Reef Tank}");
    tcl(std::string("kt_type {") + WIFI_DIALOG_TITLE + "} 1 {s3cret key}");
    EXPECT_TRUE(click("⚡ PROVISION & SAVE HARDWARE"));

    // The same process starts the studio anew about 20 s later.
    EXPECT_TRUE(tk::pump_until([&] { return printed(started) == 2 || ended; }, 50s));
    // Compares every byte the board received, in order: two interrupts, the change to raw mode,
    // the Wi-Fi file command and its end, then the reset command. Anything extra or out of order
    // on the serial line fails here.
    EXPECT_EQ(board.received(), "\x03\x03\x01" + raw_repl::wifi_file_command("Reef Tank", "s3cret key") + "\x04\x04" +
                                    "import machine; machine.reset()\n\x04");
    // Only the network name is kept in this file; the key typed above must not appear in it.
    EXPECT_EQ(read_file(scratch / "home" / ".wifi_config.json"), R"({"ssid": "Reef Tank"})");

    // Asked again every half second, up to 60 times, because the restarted studio's window may not
    // be up at the first attempt.
    for (int i = 0; i < 60 && !ended; ++i) {
        run_process({KORVELT_CLOSE_WINDOW_BINARY, "Vantor Trelio Light Studio Pro v3.1"});
        wait(500ms);
    }
    studio.join();
    EXPECT_EQ(result.exit_code, 0) << result.err;
    // Still two after the close: shutting the window ends the studio and does not start it a third
    // time.
    EXPECT_EQ(printed(started), 2u) << result.out;
}

}  // namespace
