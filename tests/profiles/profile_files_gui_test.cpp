// The profile-file commands on a real main window: the toolbar's SAVE (left and right
// click) and LOAD buttons, the panels they lay over the window and the boxes they open.

#include "support/dialog_driver.h"  // first: gtest before X11

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/vantor_app.h"
#include "documents/profile_document.h"
#include "editor/day_schedule_editor.h"
#include "mainwindow/glow_indicator.h"
#include "sidebars/mode_sidebar.h"
#include "sidebars/right_sidebar.h"
#include "simulation/verdigo_engine.h"
#include "slots/channel_bars.h"
#include "support/studio_exit.h"
#include "support/test_studio.h"
#include "support/tk_fixture.h"
#include "ui/entry.h"
#include "util/clock.h"
#include "util/json_text.h"
#include "util/paths.h"
#include "util/process.h"

using namespace korvelt;
using namespace korvelt::testing;
namespace fs = std::filesystem;

namespace {

// One main window per process, as in the studio; its start-up timers have run.
VantorApp& studio() {
    // Both statics are built on the first call and shared by the tests of this process. The window
    // keeps using state from its start, so a test that changes a window field must put it back.
    static ScratchDir boot;
    static VantorApp* app = [] {
        // The paths are set before the window is built, so whatever its start-up looks up through
        // them lies in the scratch folder.
        AppPaths paths = make_app_paths(boot.path(), boot / "share");
        create_data_folders(paths);
        set_app_paths(paths);
        if (!tk::initialized()) tk::init();
        auto* made = new VantorApp();  // lives until the process ends, like the studio's
        // The path is captured by copy, so the clean-up does not depend on the ScratchDir object
        // still being there. The error code keeps a failed removal from throwing during exit.
        end_like_the_studio([path = boot.path()] {
            std::error_code ec;
            fs::remove_all(path, ec);
        });
        // The condition is never true, so this runs the event loop for the full 1.7 seconds and
        // lets the start-up timers fire before the first test looks at the window.
        tk::pump_until([] { return false; }, std::chrono::milliseconds(1700));
        return made;
    }();
    return *app;
}

// The 720 minute step comes before the 480 one, so the steps are not in time order, and the two
// differ in fade as well as in brightness.
ModePtr reef_day() {
    auto mode = std::make_shared<Mode>("Reef Day");
    mode->steps.push_back(std::make_shared<Step>(720, std::vector<int>{90, 80, 10, 20, 100}, true));
    mode->steps.push_back(std::make_shared<Step>(480, std::vector<int>{10, 20, 30, 40, 50}, false));
    return mode;
}

// The smallest document these tests load: a name and a timeline array holding one step, with no
// effects. The extra pair of braces is what makes the timeline an array instead of a single
// object.
Json document_of(const std::string& name) {
    return Json{{"profile_name", name}, {"timeline", {{{"minute", 600}, {"fade", true}, {"values", {1, 2, 3, 4, 5}}}}}};
}

// Gives each test fresh folders, a fresh project and its own start in the log, all on the one
// shared window. Modal boxes are answered by timers that must be set before the click that opens
// the box, and a watchdog timer closes those nobody answers.
class ProfileFiles : public ::testing::Test {
protected:
    void SetUp() override {
        VantorApp& a = app();
        old_cwd = fs::current_path();
        fs::create_directories(dir / "cwd");
        fs::current_path(dir / "cwd");  // where a Tcl command that ran would leave its traces
        paths = make_app_paths(dir.path(), dir / "share");
        create_data_folders(paths);
        // The window already exists and holds a presets folder of its own, so both the global
        // paths and that member have to be pointed at this test's folders.
        set_app_paths(paths);
        a.presets_dir = paths.presets_dir;
        fs::create_directories(dir / "browse");
        fs::create_directories(dir / "target");
        setenv("KORVELT_LOAD_START_DIR", (dir / "browse").c_str(), 1);
        setenv("KORVELT_SAVE_START_DIR", (dir / "target").c_str(), 1);
        // A new Project comes with one empty profile, "Modus 1", so slot 0 can be selected right
        // away.
        install(std::make_shared<Project>());
        // The log box keeps the lines of earlier tests. Its length at this point lets new_log
        // return just what the current test added.
        log_start = log_text().size();
        watch_for_stray_boxes();
    }

    // The watchdog goes first, so it cannot fire while windows are being destroyed. Panels and
    // top-level windows a test left open are then removed, so the next test's panel() and
    // box_with() cannot find them.
    void TearDown() override {
        tk::cancel(watchdog);
        for (const ui::Widget& w : panels()) ui::Widget(w).destroy();
        for (const ui::Widget& w : ui::Widget(".").winfo_children())
            if (w.is<ui::Toplevel>()) ui::Widget(w).destroy();
        tk::pump_pending();
        // The process leaves the scratch folder here, before the fixture and its ScratchDir member
        // are destroyed.
        fs::current_path(old_cwd);
        unsetenv("KORVELT_LOAD_START_DIR");
        unsetenv("KORVELT_SAVE_START_DIR");
    }

    VantorApp& app() { return studio(); }

    // The bars and the curve editor hold their own project pointers, so all three are switched
    // before select_profile makes the window show the first profile. The project must have at
    // least one profile. Skipping one pointer would leave that widget on the old project.
    void install(ProjectPtr p) {
        VantorApp& a = app();
        a.project = std::move(p);
        a.bars_widget->project = a.project;
        a.curve_editor->project = a.project;
        a.select_profile(a.project->modes, 0);
    }

    static std::vector<ui::Widget> panels() {
        std::vector<ui::Widget> out;
        // The panels are put on the main window with Tk's place manager, so its slaves are the
        // panels. The answer is a Tcl list and has to be split by Tcl's quoting rules.
        for (const std::string& path : tk::split_list(tk::call({"place", "slaves", "."}))) out.emplace_back(path);
        return out;
    }
    // The newest panel over the window, or a null handle.
    static ui::Widget panel() {
        auto all = panels();
        return all.empty() ? ui::Widget() : all.front();  // place slaves lists the newest first
    }
    std::string log_text() { return studio_log(app()); }
    std::string new_log() { return log_text().substr(log_start); }

    static void click(const ui::Widget& w) { press(w); }
    static void click(const ui::Widget& within, const std::string& text) {
        ui::Button b = find_button(within, text);
        // A failed assertion returns from this helper alone; the calling test goes on and meets
        // its own checks with nothing pressed.
        ASSERT_FALSE(b.is_null()) << "no button " << text;
        click(b);
    }

    // The open top-level window under the main window whose button row holds `button`.
    static ui::Toplevel box_with(const std::string& button) {
        for (const ui::Widget& w : ui::Widget(".").winfo_children())
            if (w.is<ui::Toplevel>() && w.winfo_exists() && !find_button(w, button).is_null())
                return w.as<ui::Toplevel>();
        return {};
    }
    // Once a box with `button` opens: records its heading and text, then presses the button.
    void answer(const std::string& button, std::vector<std::string>* texts = nullptr, int tries = 150) {
        // Must be called before the click that opens the box, because that click does not return
        // until the box is closed. It looks every 20 ms for up to 150 further tries, about three
        // seconds, then gives up quietly. The vector behind texts must live until the box is
        // answered, and it is overwritten, not added to.
        tk::after(20, [this, button, texts, tries] {
            ui::Toplevel box = box_with(button);
            if (box.is_null()) {
                if (tries > 0) answer(button, texts, tries - 1);
                return;
            }
            // The labels are read before the button is pressed, since pressing it closes the box.
            if (texts) *texts = label_texts(box);
            find_button(box, button).invoke();
        });
    }

    // A box nobody answers within a few seconds is a fault: it is named and closed, so the
    // test fails instead of hanging.
    void watch_for_stray_boxes(int seen_for = 0) {
        // The timer fires once and is set again after each look, so the member is updated each
        // time and TearDown cancels the one still pending.
        watchdog = tk::after(100, [this, seen_for] {
            ui::Toplevel box = box_with("OK");
            if (box.is_null()) box = box_with("NO");
            if (box.is_null()) return watch_for_stray_boxes(0);
            // A box has to be seen on 41 looks in a row, 100 ms apart, so about four seconds. That
            // is longer than answer() keeps trying, so an expected box is not taken for a stray
            // one. A look that finds no box starts the count again.
            if (seen_for < 40) return watch_for_stray_boxes(seen_for + 1);
            std::string texts;
            for (const std::string& t : label_texts(box)) texts += t + " | ";
            ADD_FAILURE() << "unexpected box: " << texts;
            // Takes OK where there is one and otherwise NO, so a stray question is never agreed
            // to.
            find_button(box, find_button(box, "OK").is_null() ? "NO" : "OK").invoke();
            watch_for_stray_boxes(0);
        });
    }

    static ui::Toplevel save_as_popup() {
        // The question before overwriting carries the same words in its heading, so the title is
        // checked together with the CANCEL button.
        for (const ui::Widget& w : ui::Widget(".").winfo_children())
            if (w.is<ui::Toplevel>() && w.winfo_exists() && w.as<ui::Toplevel>().title() == "💾 SECURE DATA STREAM" &&
                !find_button(w, "❌ CANCEL").is_null())
                return w.as<ui::Toplevel>();
        return {};
    }
    static ui::Entry entry_in(const ui::Widget& w) {
        // Returns the first entry met among the descendants, which is enough for windows with a
        // single input field, and a null handle when there is none.
        for (const ui::Widget& c : descendants(w))
            if (c.is<ui::Entry>()) return c.as<ui::Entry>();
        return {};
    }

    ScratchDir dir;
    AppPaths paths;
    fs::path old_cwd;
    size_t log_start = 0;
    tk::TimerId watchdog = 0;
};

void expect_same_steps(const Mode& got, const Mode& want) {
    // Different lengths end the comparison here, which keeps the index below inside both lists.
    // Steps are compared by position, so their order counts too.
    ASSERT_EQ(got.steps.size(), want.steps.size());
    for (size_t i = 0; i < want.steps.size(); ++i) {
        EXPECT_EQ(got.steps[i]->time_min, want.steps[i]->time_min) << i;
        EXPECT_EQ(got.steps[i]->fade, want.steps[i]->fade) << i;
        EXPECT_EQ(got.steps[i]->brightness, want.steps[i]->brightness) << i;
    }
}

TEST_F(ProfileFiles, SaveAsThenLoadBringsTheSameProfileBack) {
    auto project = std::make_shared<Project>();
    // The profile to save is the second one, so the checks below can tell a rename of the active
    // profile from a rename of the first.
    project->modes = {std::make_shared<Mode>("Other"), reef_day()};
    install(project);
    app().select_profile(project->modes, 1);
    // Copying the Mode copies its list of shared steps, not the steps themselves. That keeps them
    // alive after the project is replaced below.
    const Mode original = *project->modes[1];

    // Tk handles a generated event before the call returns, so the popup can be looked up on the
    // next line without waiting.
    tk::call({"event", "generate", app().btn_save_json.path(), "<Button-3>", "-x", 4, "-y", 4});
    ui::Toplevel popup = save_as_popup();
    ASSERT_FALSE(popup.is_null());
    EXPECT_EQ(tk::call({"wm", "resizable", popup.path()}), "0 0");
    // Blanks at both ends and an upper-case ending: the file must come out as "Reef Night 🌙.json"
    // and the profile as "Reef Night 🌙".
    entry_in(popup).insert(0, "  Reef Night 🌙.JSON ");
    std::vector<std::string> texts;
    answer("OK", &texts);
    click(popup, "💾 SAVE");

    EXPECT_EQ(texts, (std::vector<std::string>{"⚡ Success", "Backup successful!\nSaved to: json-presets/Reef Night 🌙.json"}));
    EXPECT_FALSE(popup.winfo_exists());
    const fs::path file = paths.presets_dir / "Reef Night 🌙.json";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(read_file(paths.last_path_file), file.string());
    const Json registry = parse_json(read_file(paths.autoload_slots_path));
    EXPECT_EQ(registry["slots"], Json::parse(R"([{"slot": 1, "name": "Reef Night 🌙", "file": ")" + file.string() + R"("}])"));
    EXPECT_EQ(project->modes[1]->name, "Reef Night 🌙");
    EXPECT_EQ(project->modes[0]->name, "Other");
    EXPECT_EQ(app().active_slot_idx, 1u);

    // A fresh studio state, then LOAD: with no setting it opens where SAVE AS wrote.
    install(std::make_shared<Project>());
    // SetUp pointed this setting at the browse folder. It has to go, or LOAD would open there
    // instead of following the last save.
    unsetenv("KORVELT_LOAD_START_DIR");
    click(app().btn_load_json);
    ui::Widget browser = panel();
    ASSERT_FALSE(browser.is_null());
    EXPECT_EQ(label_texts(browser).at(0), "📂 PATH: " + paths.presets_dir.string());
    click(browser, "💾  Reef Night 🌙.json");

    EXPECT_FALSE(browser.winfo_exists());
    ASSERT_EQ(app().project->modes.size(), 1u);  // the empty default profile made room
    EXPECT_EQ(app().active_mode, app().project->modes[0]);
    EXPECT_EQ(app().active_mode->name, "Reef Night 🌙");
    expect_same_steps(*app().active_mode, original);
    EXPECT_EQ(app().curve_editor->mode, app().active_mode);
    EXPECT_NE(new_log().find("✓ Profile 'Reef Night 🌙' loaded successfully via JSON UI."), std::string::npos) << new_log();
}

TEST_F(ProfileFiles, SaveAsRefusesAnEmptyOrEscapingNameAndKeepsThePopupOpen) {
    install(std::make_shared<Project>());
    tk::call({"event", "generate", app().btn_save_json.path(), "<Button-3>", "-x", 4, "-y", 4});
    ui::Toplevel popup = save_as_popup();
    ASSERT_FALSE(popup.is_null());

    std::vector<std::string> texts;
    answer("OK", &texts);
    click(popup, "💾 SAVE");  // the placeholder alone is no name
    EXPECT_EQ(texts, (std::vector<std::string>{"⚡ Input Error", "Filename must not be empty!"}));
    ASSERT_TRUE(popup.winfo_exists());
    // The grab can come back in a later event, so the loop waits up to a second for it. The check
    // after it then reports who really holds the grab.
    tk::pump_until([&] { return tk::call({"grab", "current"}) == popup.path(); }, std::chrono::milliseconds(1000));
    EXPECT_EQ(tk::call({"grab", "current"}), popup.path()) << "the popup takes the grab back";

    entry_in(popup).insert(0, "../../escape");
    answer("OK", &texts);
    click(popup, "💾 SAVE");
    EXPECT_EQ(texts.at(0), "⚡ Crash Recovery");
    EXPECT_TRUE(popup.winfo_exists());
    EXPECT_FALSE(fs::exists(dir / "escape.json"));
    // Neither refused name left a file in the presets folder, and the next check shows that the
    // profile was not renamed along the way.
    EXPECT_TRUE(fs::is_empty(paths.presets_dir));
    EXPECT_EQ(app().active_mode->name, "Modus 1");

    click(popup, "❌ CANCEL");
    EXPECT_FALSE(popup.winfo_exists());
    EXPECT_FALSE(fs::exists(paths.last_path_file));
}

TEST_F(ProfileFiles, SaveAsksBeforeWritingOverTheLastDocumentAndNoLeavesItUntouched) {
    auto project = std::make_shared<Project>();
    project->modes = {reef_day()};
    install(project);

    // Without a last document SAVE only sends the user to SAVE AS.
    std::vector<std::string> texts;
    answer("OK", &texts);
    click(app().btn_save_json);
    EXPECT_EQ(texts, (std::vector<std::string>{"⚡ ⚠️ NO ACTIVE STREAM", "No existing JSON profile found.\nUse SAVE AS first."}));
    EXPECT_TRUE(fs::is_empty(paths.presets_dir));

    const fs::path target = dir / "browse/Reef Day.json";
    const std::string before = dump_document(document_of("Reef Day"));
    write_file(target, before);
    // The path is stored with a line end, which must not be taken as part of the file name.
    write_file(paths.last_path_file, target.string() + "\n");

    answer("NO", &texts);
    click(app().btn_save_json);
    EXPECT_EQ(texts, (std::vector<std::string>{"⚡ 💾 SECURE DATA STREAM",
                                               "Existing profile will be overwritten!\n\nReef Day.json\n\nContinue?"}));
    EXPECT_EQ(read_file(target), before);
    // Besides leaving the target alone, NO must not write a copy into the presets folder or
    // register the profile.
    EXPECT_TRUE(fs::is_empty(paths.presets_dir));
    EXPECT_FALSE(fs::exists(paths.autoload_slots_path));

    // Both answers are set up before the click because two boxes open one after the other. Each
    // waits for its own button, so YES goes to the question and OK to the success box that follows
    // it.
    answer("YES");
    answer("OK", &texts);
    click(app().btn_save_json);
    EXPECT_EQ(texts, (std::vector<std::string>{"⚡ ✅ STREAM COMPLETE", "Profile successfully saved."}));
    EXPECT_EQ(read_file(target), profile_document_text(app().build_current_export_data()));
    EXPECT_EQ(parse_json(read_file(paths.autoload_slots_path))["slots"][0]["file"], target.string());
}

TEST_F(ProfileFiles, TheExportDocumentGathersTheSwitchesOfTheWindow) {
    VantorApp& a = app();
    a.right_sidebar->clouds_active = true;
    a.verdigo->modules.moon_cycle = true;
    a.verdigo->modules.fish_acclimation = true;
    a.acclim_total_days = 14.0;
    // The document is taken first and the window put back before any check runs, so the switches
    // do not leak into later tests of the shared window.
    const Json doc = a.build_current_export_data();
    a.right_sidebar->clouds_active = false;
    a.verdigo->modules.moon_cycle = false;
    // An unset value is not the same as false here, so the member is reset instead of being
    // assigned.
    a.verdigo->modules.fish_acclimation.reset();
    a.acclim_total_days = 7.0;

    EXPECT_EQ(doc["profile_name"], "Modus 1");
    // Comparing text fixes the order of the keys and the written form of numbers, such as 14.0. It
    // also shows that drifting clouds alone do not turn on the weather's own "enabled".
    EXPECT_EQ(dump_compact(doc["effects"]),
              R"({"fading": {"enabled": false}, "weather": {"enabled": false, "cloud_drift": true, "thunderstorm": false}, )"
              R"("moon": {"enabled": true}, "acclimation": {"enabled": true, "days": 14.0, "start_time": 0.0}, )"
              R"("seasonal": {"enabled": false}, "algae_guard": {"enabled": false}})");
}

TEST_F(ProfileFiles, WholeNumbersOfARestoredAcclimatizationAreWrittenBackWhole) {
    // Acclimatization on in the second profile only, so the restore keeps its values as stored.
    write_file(dir / "A.json", dump_document(document_of("A")));
    Json b = document_of("B");
    b["effects"] = {{"acclimation", {{"enabled", true}, {"days", 14}, {"start_time", 1700000000}}}};
    write_file(dir / "B.json", dump_document(b));
    write_file(paths.autoload_slots_path,
               dump_document(Json{{"slots", {{{"slot", 1}, {"name", "A"}, {"file", (dir / "A.json").string()}},
                                             {{"slot", 2}, {"name", "B"}, {"file", (dir / "B.json").string()}}}}}));
    VantorApp& a = app();
    a._auto_load_at_start();
    // Keeps the event loop going for the full 300 ms, since the condition is never true.
    tk::pump_until([] { return false; }, std::chrono::milliseconds(300));  // its delayed rendering too
    const Json acclimation = a.build_current_export_data()["effects"]["acclimation"];
    a.acclim_total_days = 7.0;
    a.acclim_start_time = 0.0;
    // The numbers are compared as text because as JSON values 14 and 14.0 are equal, which would
    // hide a whole number turned into a fraction.
    EXPECT_EQ(dump_compact(acclimation["days"]), "14");
    EXPECT_EQ(dump_compact(acclimation["start_time"]), "1700000000");
}

TEST_F(ProfileFiles, ARestartGoesOnWithTheRampOfTheFirstProfile) {
    // A day is 86400 seconds, so the ramp is three days old when the profile is restored.
    const double three_days_ago = unix_time_now() - 3 * 86400.0;
    Json a_doc = document_of("A");
    a_doc["effects"] = {{"acclimation", {{"enabled", true}, {"days", 14}, {"start_time", three_days_ago}}}};
    write_file(dir / "A.json", dump_document(a_doc));
    write_file(paths.autoload_slots_path,
               dump_document(Json{{"slots", {{{"slot", 1}, {"name", "A"}, {"file", (dir / "A.json").string()}}}}}));
    VantorApp& a = app();
    a._auto_load_at_start();
    tk::pump_until([] { return false; }, std::chrono::milliseconds(300));
    const Json acclimation = a.build_current_export_data()["effects"]["acclimation"];
    // Full brightness of 100 becomes 50 + 50 * 3 / 14, about 60.71, and 60.0 is expected, so the
    // fraction is cut off. The fraction of a second spent in this test is far too short to reach
    // 61.
    const std::vector<double> dimmed = a.get_acclimatized_brightness({100.0});
    const std::string box = a.right_sidebar->acclim_days_cb.get();
    a.right_sidebar->acclim_active = false;
    a.verdigo->modules.fish_acclimation.reset();
    a.acclim_total_days = 7.0;
    a.acclim_start_time = 0.0;

    EXPECT_EQ(box, "14 Days");
    EXPECT_EQ(dump_compact(acclimation["days"]), "14");
    // Exact equality is meant: the start time has to pass through the file and the restore without
    // losing a digit, and the ramp must not start anew.
    EXPECT_EQ(acclimation["start_time"].get<double>(), three_days_ago);
    // Day 3 of 14: half power plus 3/14 of the other half, not half power as on day one.
    EXPECT_EQ(dimmed, std::vector<double>{60.0});
}

TEST_F(ProfileFiles, ABadDocumentPickedInTheBrowserGivesTheErrorLineAndChangesNothing) {
    // The lone default profile is where a half-done import would do harm.
    const ProjectPtr before = app().project;
    const ModePtr default_mode = app().active_mode;
    struct Case {
        const char* file;
        const char* text;
        const char* error;
    };
    // The documents fail at different depths: text that is not JSON, a list instead of an object,
    // an object without a timeline, and a timeline whose entry is no step. The last one looks
    // right from outside, so it would show a profile added before its entries were read.
    const std::vector<Case> cases = {
        {"broken.json", "{\"timeline\": [", "❌ JSON-Load failed: "},
        {"list.json", "[1, 2]", "❌ JSON-Load failed: JSON enthält kein gültiges Korvelt Profil"},
        {"no_timeline.json", "{\"profile_name\": \"X\"}", "❌ JSON-Load failed: JSON enthält kein gültiges Korvelt Profil"},
        {"bad_entry.json", "{\"profile_name\": \"X\", \"timeline\": [\"noon\"]}", "❌ JSON-Load failed: "}};
    for (const Case& c : cases) write_file(dir / "browse" / c.file, c.text);

    for (const Case& c : cases) {
        click(app().btn_load_json);
        ui::Widget browser = panel();
        ASSERT_FALSE(browser.is_null());
        // Taken anew for each case, because the error line of an earlier case would otherwise
        // satisfy the search.
        const size_t at = log_text().size();
        click(browser, std::string("💾  ") + c.file);
        EXPECT_TRUE(browser.winfo_exists()) << c.file << ": the browser stays open";
        EXPECT_NE(log_text().substr(at).find(c.error), std::string::npos) << c.file << log_text().substr(at);
        EXPECT_EQ(app().project, before);
        ASSERT_EQ(app().project->modes.size(), 1u) << c.file;
        EXPECT_EQ(app().project->modes[0], default_mode);
        EXPECT_EQ(app().active_mode, default_mode);
        // A failed load leaves the panel open, so it is closed by hand before the next round opens
        // another.
        browser.destroy();
    }
    EXPECT_FALSE(fs::exists(paths.autoload_slots_path));
    EXPECT_FALSE(fs::exists(paths.last_path_file));
    EXPECT_EQ(tk::call({app().sidebar->log_box.text_path(), "tag", "cget", "err", "-foreground"}), "#FF4444");
}

TEST_F(ProfileFiles, TclSpecialFileNamesAreListedAsTextAndLoad) {
    // These names hold what Tcl would act on if they reached it as script: a command in brackets,
    // a variable, a lone brace, percent fields as in event bindings, and a semicolon with a quote.
    const std::vector<std::string> names = {"[exec touch x]", "$x", "{", "%W %d", "a;b\"c}"};
    for (const std::string& n : names) write_file(dir / "browse" / (n + ".json"), dump_document(document_of(n)));
    fs::create_directory(dir / "browse/[exec touch y]");

    for (const std::string& n : names) {
        click(app().btn_load_json);
        ui::Widget browser = panel();
        ASSERT_FALSE(browser.is_null());
        // Folder buttons show the name in upper case inside brackets of their own, so a name that
        // has brackets already gets a second pair.
        EXPECT_FALSE(find_button(browser, "📁  [[EXEC TOUCH Y]]").is_null());
        click(browser, "💾  " + n + ".json");
        EXPECT_FALSE(browser.winfo_exists()) << n;
        EXPECT_EQ(app().project->modes.back()->name, n);
    }
    // The first load takes the place of the empty default profile and the later ones are added
    // behind it, so five files give five profiles, not six.
    EXPECT_EQ(app().project->modes.size(), names.size());
    EXPECT_EQ(parse_json(read_file(paths.autoload_slots_path))["slots"].size(), 5u);

    // Typed into SAVE AS, such a name is a file name too.
    tk::call({"event", "generate", app().btn_save_json.path(), "<Button-3>", "-x", 4, "-y", 4});
    ui::Toplevel popup = save_as_popup();
    ASSERT_FALSE(popup.is_null());
    entry_in(popup).insert(0, "[exec touch z] $env(HOME) %x");
    answer("OK");
    click(popup, "💾 SAVE");
    EXPECT_TRUE(fs::exists(paths.presets_dir / "[exec touch z] $env(HOME) %x.json"));
    EXPECT_EQ(app().active_mode->name, "[exec touch z] $env(HOME) %x");

    // Each bracketed name would create a file called x, y or z in the working directory if Tcl ran
    // it. SetUp moved the process into an empty folder, so such a file could not come from
    // elsewhere.
    for (const char* trace : {"x", "y", "z"}) EXPECT_FALSE(fs::exists(dir / "cwd" / trace)) << trace;
}

TEST_F(ProfileFiles, TheBrowserMovesThroughFoldersByRebuildingItself) {
    fs::create_directories(dir / "browse/Sub/Deeper");
    write_file(dir / "browse/Sub/in_sub.json", "{}");
    click(app().btn_load_json);
    ui::Widget first = panel();
    ASSERT_FALSE(first.is_null());
    // Tk reports the placement as one string of options, so the wanted ones are searched for
    // separately and their order does not matter.
    const std::string info = tk::call({"place", "info", first.path()});
    for (const char* want : {"-relx 0.5", "-rely 0.5", "-anchor center", "-relwidth 0.45", "-relheight 0.6"})
        EXPECT_NE(info.find(want), std::string::npos) << info;

    click(first, "📁  [SUB]");
    // Entering a folder destroys the panel and builds another, so the old handle is dead and
    // panel() must be asked again after every move.
    EXPECT_FALSE(first.winfo_exists());
    ASSERT_EQ(panels().size(), 1u);
    ui::Widget sub = panel();
    EXPECT_EQ(label_texts(sub).at(0), "📂 PATH: " + (dir / "browse/Sub").string());
    EXPECT_FALSE(find_button(sub, "📁  [DEEPER]").is_null());
    EXPECT_FALSE(find_button(sub, "💾  in_sub.json").is_null());

    click(sub, "⬆ PARENT DIRECTORY (ORDNER HOCH)");
    ASSERT_EQ(panels().size(), 1u);
    EXPECT_EQ(label_texts(panel()).at(0), "📂 PATH: " + (dir / "browse").string());

    // Not modal: a second LOAD lays a second panel over the first; cancel closes only it.
    click(app().btn_load_json);
    ASSERT_EQ(panels().size(), 2u);
    ui::Widget top_panel = panel();
    click(top_panel, "✕ CANCEL ENGINES");
    EXPECT_FALSE(top_panel.winfo_exists());
    EXPECT_EQ(panels().size(), 1u);

    // A start folder that does not exist shows the working directory.
    setenv("KORVELT_LOAD_START_DIR", (dir / "nowhere").c_str(), 1);
    click(app().btn_load_json);
    EXPECT_EQ(label_texts(panel()).at(0), "📂 PATH: " + (dir / "cwd").string());
}

TEST_F(ProfileFiles, TheProjectSaveDialogWritesIntoTheFolderItShows) {
    auto project = std::make_shared<Project>();
    project->modes = {reef_day()};
    install(project);
    fs::create_directories(dir / "target/Tank");
    write_file(dir / "target/ignored.json", "{}");

    app().save_project_dialog();
    ui::Widget dialog = panel();
    ASSERT_FALSE(dialog.is_null());
    EXPECT_EQ(label_texts(dialog).at(0), "💾 TARGET PATH: " + (dir / "target").string());
    EXPECT_TRUE(find_button(dialog, "💾  ignored.json").is_null()) << "folders only";
    // Text typed before changing folder is lost, because the dialog is rebuilt with an empty
    // field.
    entry_in(dialog).insert(0, "typed then lost");
    click(dialog, "📁  [TANK]");
    dialog = panel();
    EXPECT_EQ(entry_in(dialog).get(), "");

    // The typed ending is not doubled: the file is Night.json, as it is for plain "Night" further
    // down.
    entry_in(dialog).insert(0, "Night.json");
    std::vector<std::string> texts;
    answer("OK", &texts);
    click(dialog, "💾 COMMIT SAVE ENGINES");
    const fs::path file = dir / "target/Tank/Night.json";
    EXPECT_EQ(texts.at(0), "⚡ Success");
    EXPECT_FALSE(dialog.winfo_exists());
    EXPECT_EQ(read_file(file), profile_document_text(app().build_current_export_data()));
    // Unlike SAVE AS, this dialog does not record the file as the last document, so a later SAVE
    // would not write to it.
    EXPECT_FALSE(fs::exists(paths.last_path_file));

    // Over an existing file it asks; NO keeps the file and the dialog.
    write_file(file, "mine");
    // A folder given here is used instead of the one in the environment setting, which still names
    // the target folder above it.
    app().save_project_dialog((dir / "target/Tank").string());
    dialog = panel();
    entry_in(dialog).insert(0, "Night");
    answer("NO", &texts);
    click(dialog, "💾 COMMIT SAVE ENGINES");
    EXPECT_EQ(texts.at(1), "Existing profile will be overwritten!\n\nNight.json\n\nContinue?");
    EXPECT_EQ(read_file(file), "mine");
    EXPECT_TRUE(dialog.winfo_exists());
    click(dialog, "✕ CANCEL");
    EXPECT_TRUE(panels().empty());
}

TEST_F(ProfileFiles, QuickLoadReplacesTheActiveStepsAndShowsSlotOne) {
    auto project = std::make_shared<Project>();
    project->modes = {std::make_shared<Mode>("First"), reef_day()};
    install(project);
    app().select_profile(project->modes, 1);
    const fs::path backup = dir / "autosave_slot_Reef Day.json";
    // An autosave file is a bare list of steps. This one is out of time order, has a short value
    // list, a fade that is a number or a text, and a brightness above 100. After loading, the 480
    // minute step comes first, 0 counts as no fade and 120 is kept as it is.
    write_file(backup, R"([{"minute": 720, "fade": 0, "values": [1, 2, 3]}, {"minute": 480, "fade": "x", "values": [120, 0, 0, 0, 0]}])");

    app().load_profile_from_file(backup.string());
    const Mode& loaded = *project->modes[1];
    ASSERT_EQ(loaded.steps.size(), 2u);
    EXPECT_EQ(loaded.steps[0]->time_min, 480);
    EXPECT_EQ(loaded.steps[0]->brightness, (std::vector<int>{120, 0, 0, 0, 0}));
    EXPECT_FALSE(loaded.steps[1]->fade);
    // The steps go into the profile that was active, the second one, but afterwards the window
    // shows the first. The next load therefore aims at the first profile.
    EXPECT_EQ(app().active_mode, project->modes[0]);
    EXPECT_EQ(app().cyber_ring->status_text, "READY");
    EXPECT_EQ(read_file(paths.last_path_file), backup.string());
    EXPECT_NE(new_log().find("[SUCCESS] 📂 Loaded Backup: 'autosave_slot_Reef Day.json'"), std::string::npos);

    // A profile document is no autosave file: the error line, the steps stay.
    write_file(backup, dump_document(document_of("Reef Day")));
    // Sets another status first, so that READY afterwards proves the failing load reset the ring
    // as well.
    app().cyber_ring->update_status("LOADING", true);
    app().load_profile_from_file(backup.string());
    // The first profile is active by now and never had steps, so a count of zero means the
    // rejected document added none.
    EXPECT_EQ(project->modes[0]->steps.size(), 0u);
    EXPECT_EQ(app().cyber_ring->status_text, "READY");
    EXPECT_NE(new_log().find("[ERROR] Quick-Load error: "), std::string::npos);

    // A missing file is reported as a warning, not as the error line of a file that cannot be
    // used.
    app().load_profile_from_file((dir / "gone.json").string());
    EXPECT_NE(new_log().find("[WARN] ❌ File not found: " + (dir / "gone.json").string()), std::string::npos);
}

TEST_F(ProfileFiles, ReloadInstallsTheRegisteredProfilesOnlyWhenThereAreAny) {
    const ProjectPtr before = app().project;
    app().reload_autoload_profiles();  // no registry
    EXPECT_EQ(app().project, before);

    const fs::path a = dir / "browse/A.json", b = dir / "browse/B.json";
    write_file(a, dump_document(document_of("Alpha")));
    write_file(b, dump_document(document_of("Beta")));
    // The registry exists but its one file does not, so loading gives no profiles and the current
    // project must stay.
    write_file(paths.autoload_slots_path,
               dump_document(Json{{"slots", {{{"slot", 1}, {"file", (dir / "gone.json").string()}}}}}));
    app().reload_autoload_profiles();
    EXPECT_EQ(app().project, before) << "an empty project is never installed";

    // The slot numbers have gaps, yet the profiles end up side by side at positions 0 and 1. A
    // name in the registry wins over the document's, so Alpha becomes "Slot A"; without one the
    // document's own name, Beta, is used.
    write_file(paths.autoload_slots_path, dump_document(Json{{"slots",
                                                              {{{"slot", 3}, {"name", "Slot A"}, {"file", a.string()}},
                                                               {{"slot", 7}, {"file", b.string()}}}}}));
    app().reload_autoload_profiles();
    ASSERT_EQ(app().project->modes.size(), 2u);
    EXPECT_EQ(app().project->modes[0]->name, "Slot A");
    EXPECT_EQ(app().project->modes[1]->name, "Beta");
    EXPECT_EQ(app().active_mode, app().project->modes[0]);
    // The editor has to follow to the new project, or it would go on drawing and changing the
    // replaced one.
    EXPECT_EQ(app().curve_editor->project, app().project);
}

// A picture for people to look at: gui_profiles --gtest_also_run_disabled_tests
// --gtest_filter='*Screenshot*' leaves profiles_load_browser.png in the build folder.
TEST_F(ProfileFiles, DISABLED_ScreenshotOfTheLoadBrowser) {
    for (const char* d : {"Amazon", "Reef", "Malawi", ".cache"}) fs::create_directories(dir / "browse" / d);
    for (const char* f : {"Reef Day.json", "Malawi Peak v3.json", "[exec touch x].json", "Blackwater.json"})
        write_file(dir / "browse" / f, dump_document(document_of(f)));
    auto project = std::make_shared<Project>();
    project->modes = {reef_day()};
    install(project);
    click(app().btn_load_json);
    // Gives the window 400 ms of event handling to draw itself, and the update call then finishes
    // what is still pending before the picture is taken.
    tk::pump_until([] { return false; }, std::chrono::milliseconds(400));
    tk::call({"update"});
    const fs::path shot = fs::path(KORVELT_BINARY_DIR) / "profiles_load_browser.png";
    // An old picture is removed first, so the check at the end proves that a new one was made.
    fs::remove(shot);
    // Takes the whole screen with ImageMagick's import program, so it needs that program and a
    // running display.
    ProcessResult r = run_process({"import", "-window", "root", shot.string()});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(fs::exists(shot));
}

}  // namespace
