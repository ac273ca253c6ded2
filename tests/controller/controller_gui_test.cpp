// The controller commands on the real main window, against the fake controller.

#include "support/dialog_driver.h"  // first: gtest before X11

#include <filesystem>
#include <thread>

#include "app/vantor_app.h"
#include "controller/hardware_network_manager.h"
#include "installer/hardware_installer.h"
#include "mainwindow/glow_indicator.h"
#include "sidebars/mode_sidebar.h"
#include "support/fake_controller.h"
#include "support/scoped_env.h"
#include "support/studio_test.h"
#include "support/test_studio.h"
#include "util/json_text.h"
#include "util/process.h"

using namespace korvelt;
using namespace korvelt::testing;
using namespace std::chrono_literals;

namespace {

// Starts uploads, wipes, the hardware setup and a discovery result on the live window, then checks
// three traces of them: the new log lines, the requests the fake recorded, and the state of the
// widgets. Network operations run beside the window and report back through the event loop, so a
// test starts one, pumps events until the ring is READY and idle again, and only then reads the
// results. Boxes are answered by a handler that must be registered before the action that opens
// them.
class ControllerCommands : public StudioTest {
protected:
    // The field is unlocked before the base set-up runs. A discovered board leaves it disabled,
    // and a disabled Tk entry ignores inserts and deletions, so text written by a later step would
    // be lost.
    void SetUp() override {
        app->sidebar->ip_entry.configure({{"state", "normal"}});
        StudioTest::SetUp();
        app->cyber_ring->update_status("READY");
    }

    // Text and idle flag must both be back. This also holds before an operation has begun, so a
    // wait on it needs a ring already seen busy or a second condition, such as a log count.
    static bool ring_ready() { return app->cyber_ring->status_text == "READY" && !app->cyber_ring->is_active; }
    static bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds limit = 8s) {
        return tk::pump_until(done, limit);
    }
};

const std::string UPLOAD_OK = "✓ JSON Profile safely synchronized with Vantor flash storage.";

// Fills the board with five stored uploads and lets the sixth run into the full memory. The fake's
// request count grows over the loop, hence i + 1: the third pass, i = 2, waits for request 3.
void upload_six_times(VantorApp& app, FakeController& fake, bool screenshot) {
    for (int i = 0; i < 5; ++i) {
        press(app.btn_upload);
        EXPECT_TRUE(fake.wait_for("/api/presets", i + 1, 3s));
        EXPECT_TRUE(tk::pump_until([&] { return app.cyber_ring->status_text == "READY"; }, 3s));
    }
    bool seen = false;
    std::string title, text;
    // The handler has to be in place before the sixth press. It copies the title and labels while
    // the box still exists, because OK closes it.
    when_box_opens(
        app.root,
        [&](ui::Toplevel box) {
            title = tk::call({"wm", "title", box.path()});
            for (const std::string& t : label_texts(box)) text += t + "\n";
            if (screenshot) {
                tk::call({"update"});
                const auto shot = std::filesystem::path(KORVELT_BINARY_DIR) / "upload_full.png";
                EXPECT_EQ(run_process({"import", "-window", "root", shot.string()}).exit_code, 0);
            }
            press(find_button(box, "OK"));
        },
        &seen);
    press(app.btn_upload);
    // READY alone could be the state left by the fifth upload, so the box must have been seen too.
    EXPECT_TRUE(tk::pump_until([&] { return seen && app.cyber_ring->status_text == "READY"; }, 8s));
    EXPECT_EQ(title, "Preset Speicher voll");
    EXPECT_NE(text.find("Es sind bereits 5 Profile auf dem Controller gespeichert."), std::string::npos) << text;
}

TEST_F(ControllerCommands, UploadingSixTimesFillsTheBoardsFivePlaces) {
    upload_six_times(*app, *fake, false);
    EXPECT_EQ(count_in_new_log(UPLOAD_OK), 5u);
    EXPECT_EQ(count_in_new_log("Pumping multi-slot JSON payload to hardware via WLAN-Pump..."), 6u);
    EXPECT_TRUE(ring_ready());
}

// Both roads that store one slot: ⚡ UPLOAD (the slot being edited) and an entry of its
// right-click menu (the last slot, whichever is edited).
TEST_F(ControllerCommands, AStoredUploadMarksTheSlotUploadedAndARefusedOneDoesNot) {
    const ModePtr mode = app->active_mode;
    // With a single slot the edited one and the last one would be the same and the two roads could
    // not be told apart, so a second is added for the test.
    const bool added = app->project->modes.size() < 2;
    if (added) app->project->modes.push_back(std::make_shared<Mode>("Pushed"));
    const ModePtr last = app->project->modes.back();
    struct Road {
        const char* name;
        ModePtr slot;
        std::function<void()> start;
    };
    const Road roads[] = {
        {"upload", mode, [] { press(app->btn_upload); }},
        {"push menu", last,
         [] {
             app->_show_context_menu(40, 40);
             // Menu entries count from 0 in slot order, so with two slots entry 1 is the last.
             // Invoking an entry by command leaves a Tk menu posted, hence the unpost, whose
             // failure is tolerated.
             tk::call({".korvelt_slot_push", "invoke", std::to_string(app->project->modes.size() - 1)});
             tk::try_call({".korvelt_slot_push", "unpost"});
         }},
    };
    struct Case {
        const char* script;  // the board's answer to the upload
        bool uploaded;
    };
    for (const Road& road : roads) {
        for (const Case& c : {Case{"reply /api/presets 500 {}", false}, Case{nullptr, true}}) {
            SCOPED_TRACE(road.name);
            fake->reset();
            if (c.script) fake->command(c.script);
            mode->is_uploaded = false;
            last->is_uploaded = false;
            bool refused = false;
            if (!c.uploaded) when_box_opens(app->root, [](ui::Toplevel box) { press(find_button(box, "OK")); }, &refused);
            road.start();
            ASSERT_TRUE(fake->wait_for("/api/presets", 1, 3s));
            // For a refusal (uploaded false) this waits until the box was answered, refused being
            // true. For a stored upload refused stays false, which already differs from true, so
            // the ring alone ends the wait.
            ASSERT_TRUE(pump_until([&] { return ring_ready() && refused != c.uploaded; }));
            tk::pump_pending();
            EXPECT_EQ(road.slot->is_uploaded, c.uploaded) << (c.script ? c.script : "stored");
        }
    }
    // The last pass was a stored push from the menu. The edited slot may itself be the last one,
    // and then its mark is rightly true.
    EXPECT_EQ(mode->is_uploaded, mode == last) << "the push marks only the slot it stored";
    last->is_uploaded.reset();
    if (added) app->project->modes.pop_back();
    // Steps changed while the upload ran: the board holds the old ones.
    mode->is_uploaded = false;
    fake->command("delay /api/presets 300");
    press(app->btn_upload);
    // Added after the press while the delayed answer is outstanding, so the mode no longer matches
    // what was sent and a successful reply must leave the mark false.
    mode->steps.push_back(std::make_shared<Step>(1000, std::vector<int>{1, 2, 3, 4, 5}, true));
    ASSERT_TRUE(pump_until([&] { return count_in_new_log(UPLOAD_OK) >= 2 && ring_ready(); }));
    tk::pump_pending();
    EXPECT_EQ(mode->is_uploaded, false);
    mode->steps.pop_back();
}

TEST_F(ControllerCommands, TheWipeAsksFirstAndNoSendsNothing) {
    app->clear_controller_hardware();
    ui::Toplevel dialog = find_box(app->root);
    ASSERT_FALSE(dialog.is_null());
    // Before Tk has mapped the window its size is not the real one, so the measurements below have
    // to wait.
    pump_until([&] { return tk::call({"winfo", "ismapped", dialog.path()}) == "1"; });
    EXPECT_EQ(tk::call({"wm", "title", dialog.path()}), "⚠️ CRITICAL SYSTEM ACTION");
    EXPECT_EQ(tk::call({"grab", "current"}), dialog.path());  // the main window takes no input
    EXPECT_EQ(dialog.winfo_width(), 380);
    EXPECT_EQ(dialog.winfo_height(), 180);
    const auto labels = label_texts(dialog);
    EXPECT_EQ(labels.at(0), "FORMAT HARDWARE DETECTED");
    press(find_button(dialog, "❌ NO"));
    EXPECT_FALSE(dialog.winfo_exists());

    // The window's close control is a NO as well.
    app->clear_controller_hardware();
    dialog = find_box(app->root);
    pump_until([&] { return tk::call({"winfo", "ismapped", dialog.path()}) == "1"; });
    send_wm_delete(dialog);
    pump_until([&] { return !dialog.winfo_exists(); });

    // The condition is never true: this simply runs the event loop for 300 ms, time in which a
    // request sent by mistake would show up.
    tk::pump_until([] { return false; }, 300ms);
    EXPECT_EQ(new_log(), "\n");
    EXPECT_TRUE(fake->records().empty());
    EXPECT_TRUE(ring_ready());
}

TEST_F(ControllerCommands, YesWipesTheBoardAtTheFieldsAddress) {
    // Blanks on both sides of the address must not reach the target: the log line below is matched
    // with the bare address and the newline right behind it.
    app->sidebar->ip_entry.insert(0, "  ");
    app->sidebar->ip_entry.insert("end", "  ");
    app->clear_controller_hardware();
    ui::Toplevel dialog = find_box(app->root);
    pump_until([&] { return tk::call({"winfo", "ismapped", dialog.path()}) == "1"; });
    press(find_button(dialog, "🟢 YES"));
    EXPECT_FALSE(dialog.winfo_exists());
    // The ring changes before the press returns, so the wait for READY below cannot end on the
    // state from before the wipe.
    EXPECT_EQ(app->cyber_ring->status_text, "DELETING");
    ASSERT_TRUE(pump_until([] { return ring_ready(); }));
    EXPECT_NE(new_log().find("⚠️ Initializing factory reset sequence for target: " + fake->host() + "\n"),
              std::string::npos);
    EXPECT_NE(new_log().find("Sending silent clear payload to hardware..."), std::string::npos);
    EXPECT_NE(new_log().find("✓ Success: All slots successfully wiped from controller hardware."), std::string::npos);
    EXPECT_EQ(fake->requests("/api/delete_schedule").size(), 1u);

    // A board that is gone: the failure only, no claim that anything was cleared.
    fake->command("stop");
    app->clear_controller_hardware();
    press(find_button(find_box(app->root), "🟢 YES"));
    ASSERT_TRUE(pump_until([&] { return count_in_new_log("Node unreachable.") == 1 && ring_ready(); }));
    EXPECT_EQ(new_log().find("[SIMULATOR]"), std::string::npos);
}

// Skipped in a normal run, since GoogleTest leaves out tests whose name begins with DISABLED_. It
// writes two pictures into the build directory and needs ImageMagick's import.
TEST_F(ControllerCommands, DISABLED_ScreenshotOfTheFullBoardAndTheWipeDialog) {
    upload_six_times(*app, *fake, true);
    app->clear_controller_hardware();
    ui::Toplevel dialog = find_box(app->root);
    pump_until([&] { return tk::call({"winfo", "ismapped", dialog.path()}) == "1"; });
    tk::call({"update"});
    const auto shot = std::filesystem::path(KORVELT_BINARY_DIR) / "wipe_dialog.png";
    EXPECT_EQ(run_process({"import", "-window", "root", shot.string()}).exit_code, 0);
    press(find_button(dialog, "❌ NO"));
}

// Records what the setup start asks of the installer; can be told to fail.
class RecordingInstaller : public HardwareInstaller {
public:
    RecordingInstaller() : HardwareInstaller(std::filesystem::path(KORVELT_BINARY_DIR)) {}
    void start_flashing_sequence(const std::optional<std::string>& port) override {
        // Recorded before the throw, so a failing start is counted as well. Repair mode and
        // success are copied as they stand at the moment of the call.
        calls.push_back({port, repair_mode, success});
        if (fail) throw std::runtime_error("the port selector broke");
    }
    struct Call {
        std::optional<std::string> port;
        bool repair, success;
    };
    std::vector<Call> calls;
    bool fail = false;
};

TEST_F(ControllerCommands, TheSetupButtonHandsOverToTheInstaller) {
    // The installer as built says which system it runs on, and finds no board here.
    {
        ScopedEnv no_board("KORVELT_SERIAL_PORTS", "/nonexistent/ttyS9");
        bool told = false;
        when_box_opens(app->root, [](ui::Toplevel box) { press(find_button(box, "OK")); }, &told);
        press(app->sidebar->btn_hw_setup);
        EXPECT_TRUE(told);
    }
    EXPECT_NE(new_log().find("💻 [OS-DETECT] Erkanntes System: Linux ("), std::string::npos);

    auto installer = std::make_unique<RecordingInstaller>();
    // The reference stays valid after the move, because the app then owns the same object;
    // replacing the app's installer would leave it dangling.
    RecordingInstaller& recorder = *installer;
    app->hardware_installer = std::move(installer);
    // Set to true so that the false recorded further down proves the setup start clears it before
    // calling the installer.
    recorder.success = true;
    const auto start = std::chrono::steady_clock::now();
    press(app->sidebar->btn_hw_setup);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_FALSE(recorder.calls[0].port);
    EXPECT_FALSE(recorder.calls[0].repair);
    EXPECT_FALSE(recorder.calls[0].success);
    EXPECT_EQ(app->sidebar->btn_hw_setup.cget("text").str(), "🔌 Vantor Setup");
    EXPECT_EQ(app->sidebar->btn_hw_setup.cget("state").str(), "normal");

    app->start_hardware_setup_process(true);
    EXPECT_TRUE(recorder.calls.back().repair);
    EXPECT_EQ(app->sidebar->btn_hw_setup.cget("text").str(), "\u2699 System Management");

    recorder.fail = true;
    press(app->sidebar->btn_hw_setup);  // the same command as before
    // Button, repair and failing start make three. The exception ends in the log, and the button
    // gets its normal label back in place of the one the repair left.
    ASSERT_EQ(recorder.calls.size(), 3u);
    EXPECT_NE(new_log().find("❌ Error in Setup: the port selector broke"), std::string::npos);
    EXPECT_EQ(app->sidebar->btn_hw_setup.cget("text").str(), "🔌 Vantor Setup");
    EXPECT_EQ(app->sidebar->btn_hw_setup.cget("state").str(), "normal");
}

TEST_F(ControllerCommands, WorkersReadTheFieldAsTheWindowShowsIt) {
    ui::Entry& field = app->sidebar->ip_entry;
    field.erase(0, "end");
    // An empty field is passed on as empty here; the fallback to the default address belongs to
    // the window's own upload, tested below.
    EXPECT_EQ(app->network_manager->get_target_ip(), "");
    field.insert(0, "  127.0.0.9 ");
    EXPECT_EQ(app->network_manager->get_target_ip(), "127.0.0.9");

    // A find is written into the field, which is then locked, and the clock goes there.
    app->network_manager->_on_discovery_success(fake->host());
    EXPECT_EQ(field.get(), fake->host());
    EXPECT_EQ(field.cget("state").str(), "disabled");
    EXPECT_NE(new_log().find("📡 Wi-Fi Radar: Vantor Mini discovered at " + fake->host()), std::string::npos);
    EXPECT_TRUE(fake->wait_for("/api/sync_time", 1, 3s));
}

TEST_F(ControllerCommands, OneSlotPushedAndTheWindowsOwnUpload) {
    const size_t slots = app->project->modes.size();
    app->push_single_slot(0, app->project->modes[0]);
    ASSERT_TRUE(fake->wait_for("/api/presets", 1, 3s));
    const Json pushed = parse_json(fake->requests("/api/presets")[0].body);
    std::vector<std::string> keys;
    // Json keeps keys in the order they were added, so this compares their order in the document
    // as well as their names.
    for (const auto& [key, _] : pushed.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"software_version", "profile_name", "voltage", "curves"}));
    EXPECT_EQ(pushed["profile_name"], app->project->modes[0]->name);
    EXPECT_TRUE(pushed["curves"]["timeline"].is_array());
    EXPECT_EQ(app->project->modes.size(), slots);
    ASSERT_TRUE(pump_until([&] { return count_in_new_log(UPLOAD_OK) == 1; }));

    // A list is a ready timeline; a text is ignored for the active mode.
    const Json list = Json::array({Json{{"minute", 0}}, Json{{"minute", 60}}});
    app->execute_hybrid_upload(list);
    EXPECT_NE(new_log().find("📤 Pumping isolated JSON Single-Slot payload to hardware..."), std::string::npos);
    ASSERT_TRUE(fake->wait_for("/api/presets", 2, 3s));
    const Json form_a = parse_json(fake->requests("/api/presets")[1].body);
    EXPECT_EQ(form_a["profile_name"], "Korvelt_Slot");
    EXPECT_EQ(form_a["timeline"], list);

    app->sidebar->ip_entry.erase(0, "end");  // a blank field: the default address
    app->execute_hybrid_upload(Json("ignored"));
    ASSERT_TRUE(fake->wait_for("/api/presets", 3, 3s));
    EXPECT_EQ(parse_json(fake->requests("/api/presets")[2].body)["profile_name"], app->active_mode->name);
    // Two, for the list and the ignored text: the single-slot push reports with the other success
    // line.
    ASSERT_TRUE(pump_until([&] { return count_in_new_log("✓ Node established via WiFi on " + fake->host() + ".") == 2; }));

    fake->command("reply /api/presets 500 {}");
    app->execute_hybrid_upload();
    ASSERT_TRUE(pump_until([&] { return count_in_new_log("): HTTP code 500") == 1 && ring_ready(); }));
    EXPECT_NE(new_log().find("❌ Connection timeout to ESP32 (" + fake->host() + "): HTTP code 500"), std::string::npos);
}

}  // namespace
