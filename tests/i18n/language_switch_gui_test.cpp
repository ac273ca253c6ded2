// The language switch on the studio's main window, with small translations files.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/vantor_app.h"
#include "editor/day_schedule_editor.h"
#include "model/channels.h"
#include "model/project.h"
#include "sidebars/mode_sidebar.h"
#include "sidebars/right_sidebar.h"
#include "slots/channel_bars.h"
#include "slots/step_list.h"
#include "support/console_capture.h"
#include "support/test_studio.h"
#include "tk/events.h"
#include "tk/interp.h"
#include "util/paths.h"
#include "util/process.h"

using namespace korvelt;
using namespace korvelt::testing;
namespace fs = std::filesystem;

namespace {

// Anchored at the source tree rather than the current directory, because the tests also write
// relative to the directory they run in.
const fs::path FIXTURES = fs::path(KORVELT_SOURCE_DIR) / "tests" / "i18n" / "fixtures";

std::string text_of(const ui::Widget& w) { return w.cget("text").str(); }
// Asks Tk directly by path, for the labels that the studio holds as path strings instead of
// `ui::Widget` handles: the bar table headers and the curve editor's hint.
std::string plain_text(const std::string& path) { return tk::call({path, "cget", "-text"}); }

// Tests share one studio through the static `app`, so texts, flags and settings left by one test
// are still there for the next in the same process. Each test therefore sets up the state it
// depends on, calls `switch_with`, and reads the widgets back. The translations path is global
// too: `use` changes it and `TearDown` points it away from the fixtures.
class LanguageSwitch : public ::testing::Test {
protected:
    // The predicate never becomes true, so the pump handles events for the full 1600 ms. Without
    // that wait, the start-up switch could fire in the middle of a test and overwrite its
    // captions.
    static void SetUpTestSuite() {
        app = &test_studio();
        // The start-up switch has run (on a missing file) before the tests switch themselves.
        tk::pump_until([] { return false; }, std::chrono::milliseconds(1600));
    }
    // A new log mark for each test, so that counts such as "exactly one synchronized line" cover
    // this test alone, not the switches of earlier ones.
    void SetUp() override { since.emplace(*app); }
    // Points at a file name that none of these tests create, so a switch outside a test body does
    // not pick up the last fixture.
    void TearDown() override { use(fs::path(app_paths().data_dir) / "no-translations.json"); }

    // Copies the current paths and replaces one member, so the other folders stay as they were. It
    // switches nothing by itself; the file is read by the next `switch_system_language`.
    static void use(const fs::path& file) {
        AppPaths paths = app_paths();
        paths.translations_path = file;
        set_app_paths(paths);
    }
    // The console lines of a switch on the fixture file `fixture`.
    static std::string switch_with(const std::string& fixture, const std::string& name) {
        // The path has to be set before the call, as the switch takes its file from the global
        // paths. It is set outside the capture, so the returned text covers the switch alone.
        use(FIXTURES / fixture);
        return console_of([&] { app->switch_system_language(name); });
    }

    // Tk handles a generated event before `event generate` returns, so callers can check the hover
    // look on the next line. The fixed root position keeps handlers independent of where the real
    // pointer is.
    static void enter(const ui::Widget& w) {
        tk::call({"event", "generate", w.path(), "<Enter>", "-rootx", 300, "-rooty", 200});
    }
    static void leave(const ui::Widget& w) { tk::call({"event", "generate", w.path(), "<Leave>"}); }
    // `tooltip_win` is a window path that is empty while no tooltip is up; the text sits in its
    // child `.l`.
    static std::string tooltip_text() {
        return app->tooltip_win.empty() ? "" : tk::call({app->tooltip_win + ".l", "cget", "-text"});
    }

    // The widgets of the window without an attribute of their own.
    static std::vector<ui::Widget> monitor_labels() {
        std::vector<ui::Widget> labels;
        // The first child of each column is its caption, and the columns come in channel order, so
        // index 2 is channel 3. A column without children makes `at(0)` throw instead of shifting
        // the later indices.
        for (const ui::Widget& column : app->monitor_panel.winfo_children())
            labels.push_back(column.winfo_children().at(0));
        return labels;
    }
    // Finds a widget by the caption it shows now, so a non-null result is in itself proof that the
    // caption was set.
    static ui::Widget sim_widget_starting(const std::string& prefix) {
        for (const ui::Widget& w : app->sim_panel.winfo_children()) {
            // The panel also holds widgets that may have no `text` option; asking them throws, and
            // the search goes on with the next one.
            try {
                if (text_of(w).rfind(prefix, 0) == 0) return w;
            } catch (const std::exception&) {
            }
        }
        // A null handle stands for "no such caption"; callers test it with `is_null()`.
        return {};
    }
    // Every text in the window that one of the switch's tests can tell apart.
    static std::vector<std::string> relabelled_texts() {
        const RightProControlSidebar& right = *app->right_sidebar;
        const ModernModeSidebar& left = *app->sidebar;
        // The order is fixed, so two snapshots can be compared with `==`. The selected duration is
        // included because a switch rewrites that as well as the captions.
        std::vector<std::string> texts = {
            text_of(app->btn_load_json),   text_of(app->btn_save_json), text_of(app->btn_clear_hw),
            plain_text(app->bars_widget->lbl_table_channel), text_of(left.lbl_gerat_header),
            text_of(left.btn_slot_new),    text_of(right.lbl_ai_header), text_of(right.btn_marine),
            right.acclim_days_cb.get(),    plain_text(app->curve_editor->hint_lbl)};
        for (const ui::Widget& label : monitor_labels()) texts.push_back(text_of(label));
        return texts;
    }

    // Not owned here: it points at the studio returned by `test_studio()` and is null until
    // `SetUpTestSuite` has run.
    static inline VantorApp* app = nullptr;
    // Optional because it is built from `*app` in `SetUp`, not together with the fixture object.
    std::optional<LogSince> since;
};

// The fixture has no French member, so the language code becomes "fr" while the texts come from
// the English table. This separates what reads the table from what goes by the code.
TEST_F(LanguageSwitch, AnEnglishTableStandsInForALanguageWithoutOne) {
    // The fourth entry of the German list. It has to come out as the fourth entry of the new list,
    // "14 Days", further down.
    app->right_sidebar->acclim_days_cb.set("14 Tage");
    const std::string console = switch_with("only_en.json", "French");
    EXPECT_EQ(app->current_lang, "fr");
    EXPECT_EQ(since->count("🌐 UI & Tooltips synchronized: French\n"), 1u);
    EXPECT_NE(studio_log(*app).find("synchronized: French"), std::string::npos);

    // Toolbar texts and the compact look; the upload caption falls back by language code.
    EXPECT_EQ(text_of(app->btn_load_json), "📂 LOAD-EN");
    // With no upload key in the table the built-in caption is used, and only the code "en" gets
    // the English one. "fr" therefore shows the German text, although the other captions are
    // English.
    EXPECT_EQ(text_of(app->btn_upload), "⚡ HOCHLADEN");
    EXPECT_EQ(text_of(app->btn_clear_hw), "🗑️ DEL-EN");
    for (const ui::Button& b : {app->btn_load_json, app->btn_save_json, app->btn_live_mix, app->btn_upload,
                                app->btn_time_sync, app->btn_clear_hw}) {
        EXPECT_EQ(b.cget("height").integer(), 24) << b.path();
        EXPECT_EQ(b.cget("fg_color").str(), "#090A10") << b.path();
    }
    EXPECT_EQ(app->btn_clear_hw.cget("text_color").str(), "#FF3333");

    // Channels: headers, the names new projects take, the editor and the labels below.
    EXPECT_EQ(plain_text(app->bars_widget->lbl_table_channel), "Chan");
    EXPECT_EQ(plain_text(app->bars_widget->lbl_table_brightness), "Bright");
    EXPECT_EQ(default_ch_names()[1], "Second channel");
    EXPECT_EQ(default_ch_names()[2], "Channel 3 – Red");
    // A project takes its channel names when it is constructed, so one built after the switch
    // starts with the new defaults.
    EXPECT_EQ(Project().ch_names[1], "Second channel");
    // Walk 1 gave the monitor label "Second channel", which no second walk finds again.
    const auto monitors = monitor_labels();
    // The walks recognise a channel by "Channel", "Kanal" or "Canal" with a number. "Second
    // channel" has neither the capital nor the number, so later switches leave this label alone.
    EXPECT_EQ(text_of(monitors[1]), "Second channel");
    EXPECT_EQ(text_of(monitors[2]), "Channel 3 – Red");

    // Left panel; the slot delete button shares the toolbar's key.
    EXPECT_EQ(text_of(app->sidebar->lbl_gerat_header), "DEVICE-EN");
    EXPECT_EQ(text_of(app->sidebar->lbl_modi_header), "MODI");
    EXPECT_EQ(text_of(app->sidebar->btn_slot_new), "📄 NEW-EN");
    EXPECT_EQ(text_of(app->sidebar->btn_slot_delete), "🗑️ DEL-EN");
    EXPECT_EQ(text_of(app->sidebar->btn_toggle_wifi_view), "⚙ WiFi-EN");
    // The step list reads its title from the French member only.
    EXPECT_EQ(app->step_list->frame.cget("label_text").str(), "── TIME POINTS (JSON SCHEDULE) ──");

    // Lower panel.
    EXPECT_EQ(plain_text(app->curve_editor->hint_lbl), "hint EN");
    EXPECT_FALSE(sim_widget_starting("🔄 RESET-EN").is_null());
    EXPECT_FALSE(sim_widget_starting("Speed-EN:").is_null());
    EXPECT_FALSE(sim_widget_starting("Simulation - EN").is_null());

    // Right panel: the duration keeps its position in the new list.
    const RightProControlSidebar& right = *app->right_sidebar;
    EXPECT_EQ(text_of(right.lbl_ai_header), "AI-EN");
    EXPECT_EQ(text_of(right.lbl_acclim_header), "🐠 FISH ACCLIMATIZATION");
    EXPECT_EQ(text_of(right.btn_open_ai), "Launch-EN");
    EXPECT_EQ(text_of(right.lbl_duration_tag), "Dur-EN:");
    EXPECT_EQ(right.acclim_days_cb.get(), "14 Days");
    EXPECT_EQ(text_of(right.btn_marine), "Marine-EN");
    EXPECT_EQ(text_of(right.btn_malawi), "🐟 Malawi Cichlid Lakes");

    // The tooltips: 17 entries, the template ones from the table.
    EXPECT_EQ(app->active_tooltips.size(), 17u);
    EXPECT_EQ(app->active_tooltips["tt_marine"], "Marine tip EN");
    EXPECT_EQ(app->active_tooltips["tt_live"], "Live-Mix: Tweak aquarium channels live in real-time");
    EXPECT_EQ(console.find("[LANG-ERROR]"), std::string::npos);
}

// The code is set before the file is read, so `current_lang` follows the request even when the
// file is of no use. Texts and tooltips keep the state of the last good switch.
TEST_F(LanguageSwitch, ABadFileCostsOneConsoleLineAndChangesNothingElse) {
    // Starts from texts that differ from the built-in ones. A bad file that reset the window to
    // its built-in captions would then show up as a difference.
    switch_with("only_en.json", "Englisch");
    const auto before = relabelled_texts();
    const auto tooltips = app->active_tooltips;
    struct Case {
        // `line` is the expected start of the output, since the reason after "failed: " is not
        // fixed here. An empty `line` means that nothing at all may be printed.
        std::string fixture, name, line, lang;
    } cases[] = {
        {"missing.json", "Deutsch",
         "[LANG-ERROR] translations.json not found at: " + (FIXTURES / "missing.json").string() + "\n", "de"},
        {"bom.json", "Polish", "[LANG-ERROR] Cross-platform file read failed: ", "pl"},
        {"syntax_error.json", "Czech", "[LANG-ERROR] Cross-platform file read failed: ", "cs"},
        {"de_empty.json", "Deutsch", "", "de"},  // an empty table: silence
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const std::string console = switch_with(c.fixture, c.name);
        if (c.line.empty()) {
            EXPECT_EQ(console, "");
        } else {
            EXPECT_EQ(console.rfind(c.line, 0), 0u) << console;
            // The prefix check alone would accept further lines after the first, so the line
            // breaks are counted as well.
            EXPECT_EQ(std::count(console.begin(), console.end(), '\n'), 1) << console;
        }
        EXPECT_EQ(app->current_lang, c.lang);
        EXPECT_EQ(relabelled_texts(), before);
        EXPECT_EQ(app->active_tooltips, tooltips);
    }
    EXPECT_EQ(since->count("synchronized"), 1u);  // the first switch's only
}

TEST_F(LanguageSwitch, ADocumentThatIsNoObjectEndsTheSwitchUnguarded) {
    const auto before = relabelled_texts();
    use(FIXTURES / "top_level_list.json");
    // The list is valid JSON, so reading it succeeds; the error comes later, when a language is
    // chosen from something that is not an object. By then the code is already "it", but no widget
    // has been touched.
    EXPECT_THROW(app->switch_system_language("Italian"), std::runtime_error);
    EXPECT_EQ(app->current_lang, "it");
    EXPECT_EQ(relabelled_texts(), before);
    // From the timer, the error goes to standard error and the studio runs on.
    ::testing::internal::CaptureStderr();
    // The callback waits in the event queue until the pump below runs it, so the capture of
    // standard error must begin before that pump.
    tk::after(0, [] { app->switch_system_language("Italian"); });
    tk::pump_until([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("not an object"), std::string::npos);
    EXPECT_EQ(since->count("synchronized"), 0u);
}

TEST_F(LanguageSwitch, TextsAreShownAsTheyStandAndEmptyOnesStayEmpty) {
    // A relative `touch` would create the file in the current directory, so that is where the test
    // looks. A leftover from an earlier run is removed first, as it would fail the check; removing
    // a missing file is no error.
    const fs::path injected = fs::current_path() / "korvelt_injected";
    fs::remove(injected);
    switch_with("typed_texts.json", "Englisch");
    // Each of these texts means something to Tcl: brackets run a command, `$` reads a variable, a
    // lone brace breaks a list, and `%x` is replaced in bindings. They must reach the widgets as
    // plain arguments, never as part of a script.
    EXPECT_EQ(text_of(app->btn_load_json), "[exec touch korvelt_injected]");
    EXPECT_EQ(text_of(app->btn_save_json), "$HOME");
    EXPECT_EQ(text_of(app->btn_time_sync), "{");
    EXPECT_EQ(text_of(app->btn_clear_hw), "%x");
    // Values that are no strings appear in their text form: a JSON 5 as "5", and true as "True"
    // with a capital.
    EXPECT_EQ(text_of(app->sidebar->lbl_gerat_header), "5");
    EXPECT_EQ(text_of(app->sidebar->lbl_modi_header), "True");
    EXPECT_FALSE(fs::exists(injected));

    switch_with("empty_text.json", "Englisch");
    // A key that is present with an empty text wins over the built-in caption; only a missing key
    // falls back.
    EXPECT_EQ(text_of(app->btn_load_json), "");
    EXPECT_EQ(text_of(app->sidebar->lbl_modi_header), "");
    // Keys the table lacks take their built-in texts, the German bar headers among them.
    EXPECT_EQ(text_of(app->btn_save_json), "💾 SAVE");
    EXPECT_EQ(plain_text(app->bars_widget->lbl_table_channel), "Kanal");
    EXPECT_EQ(plain_text(app->bars_widget->lbl_table_brightness), "Helligkeit");
    EXPECT_EQ(text_of(app->btn_upload), "⚡ UPLOAD");
}

TEST_F(LanguageSwitch, AFileButtonShowingAnUploadCaptionTakesTheUploadText) {
    switch_with("load_upload.json", "Englisch");
    EXPECT_EQ(text_of(app->btn_load_json), "⚡ SEND");
    EXPECT_EQ(text_of(app->btn_upload), "⚡ SEND");
    // The save button still shows its built-in text, so the upload caption does not spread to
    // every file button.
    EXPECT_EQ(text_of(app->btn_save_json), "💾 SAVE");
}

TEST_F(LanguageSwitch, TheFileButtonsGetHoverFeedbackWithTheirTooltips) {
    switch_with("only_en.json", "Englisch");
    // `bright` is the text colour while the pointer is over the button, `resting` the one it must
    // return to. The border goes from 1 to 2 and back in the same way.
    struct Case {
        ui::Button button;
        const char *bright, *resting, *tooltip;
    } cases[] = {
        {app->btn_save_json, "#00FFFF", "#00FFCC", "Save current RAM Profile as JSON"},
        {app->btn_load_json, "#00FF00", "#00FF66", "Load existing Korv JSON Profile"},
        {app->btn_live_mix, "#FF0077", "#FF0055", "Mix tooltip EN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tooltip);
        enter(c.button);
        EXPECT_EQ(c.button.cget("border_width").integer(), 2);
        EXPECT_EQ(c.button.cget("text_color").str(), c.bright);
        EXPECT_EQ(tooltip_text(), c.tooltip);
        leave(c.button);
        EXPECT_EQ(c.button.cget("border_width").integer(), 1);
        EXPECT_EQ(c.button.cget("text_color").str(), c.resting);
        // The tooltip must be gone before the next button is entered, otherwise the following
        // `tooltip_text()` could read the old window.
        EXPECT_TRUE(app->tooltip_win.empty());
    }
    // MIX reads the table of the switch that added its handler.
    switch_with("empty_text.json", "Englisch");
    enter(app->btn_live_mix);
    // The second table has no text for this tooltip, so the built-in one appears. If the first
    // switch's handler still had the last word, "Mix tooltip EN" would be shown.
    EXPECT_EQ(tooltip_text(), "Live Light Mix");
    leave(app->btn_live_mix);
}

TEST_F(LanguageSwitch, BarNameFieldsFollowTheLanguageOnlyWhileTheyShowABuiltInName) {
    auto& rows = app->bars_widget->rows;
    // A copy, taken before any field changes, to compare with the project at the end.
    const auto names = app->project->ch_names;
    // One case per row: a built-in name with the "Canal" prefix, a name of the user's own, an
    // English built-in name, one that is already German, and a built-in name with an addition. The
    // first, third and fourth may be replaced; the addition makes the fifth the user's own.
    rows[0].name_var.set("Canal 1 – Cool White");
    rows[1].name_var.set("Moon White");
    rows[2].name_var.set("Channel 3 – Red");
    rows[3].name_var.set("Kanal 4 – Grün");
    rows[4].name_var.set("Channel 5 – Blue (sump)");
    switch_with("de_only.json", "Deutsch");
    EXPECT_EQ(rows[0].name_var.get(), "Kanal 1 – Kaltweiß");
    EXPECT_EQ(rows[1].name_var.get(), "Moon White");
    EXPECT_EQ(rows[2].name_var.get(), "Kanal 3 – Rot");
    EXPECT_EQ(rows[3].name_var.get(), "Kanal 4 – Grün");
    EXPECT_EQ(rows[4].name_var.get(), "Channel 5 – Blue (sump)");
    switch_with("de_only.json", "Spanish");  // no "es" member and no "en" one: nothing changes
    EXPECT_EQ(rows[2].name_var.get(), "Kanal 3 – Rot");
    switch_with("only_en.json", "Spanish");
    // The German names written by the earlier switch count as built-in too, so a field can change
    // language again and again.
    EXPECT_EQ(rows[0].name_var.get(), "Channel 1 – Cool White");
    EXPECT_EQ(rows[3].name_var.get(), "Channel 4 – Green");
    EXPECT_EQ(rows[1].name_var.get(), "Moon White");
    // The project keeps its names until a field is committed.
    EXPECT_EQ(app->project->ch_names, names);
    // The editor labels its rows in the language of the switch.
    EXPECT_EQ(app->current_lang, "es");
}

TEST_F(LanguageSwitch, TheWalksPassOverTheProfileSlots) {
    // The name contains both "Channel 2" and "RESET", either of which would make a walk replace an
    // ordinary caption.
    app->active_mode->name = "Display Tank – Channel 2 RESET";
    app->sidebar->rebuild_profile_list(*app->project);
    // Compares what the button shows, not the mode's name, so the check does not depend on how the
    // sidebar formats the name.
    const std::string shown = text_of(app->sidebar->mode_buttons.at(0));
    switch_with("only_en.json", "Englisch");
    EXPECT_EQ(text_of(app->sidebar->mode_buttons.at(0)), shown);
}

TEST_F(LanguageSwitch, TogglesShowTheirStateAndTheDurationKeepsItsDays) {
    RightProControlSidebar& right = *app->right_sidebar;
    // The flags are set directly, without clicking, so the buttons do not follow yet; it is the
    // switch that must bring their look into line.
    right.acclim_active = true;
    right.clouds_active = true;
    right.storm_active = false;
    right.acclim_days_cb.set("10 Days");
    std::string console = switch_with("only_en.json", "Englisch");
    // The line identifies the sidebar by its address, printed as a decimal number, and writes the
    // flag as "True" or "False".
    EXPECT_NE(console.find("🔥 BUTTON SYNC: " + std::to_string(reinterpret_cast<std::uintptr_t>(&right)) +
                           " acclim_active= True\n"),
              std::string::npos)
        << console;
    EXPECT_EQ(text_of(right.btn_acclim_toggle), "🟢 ACTIVE");
    EXPECT_EQ(right.btn_acclim_toggle.cget("fg_color").str(), "#00CC66");
    EXPECT_EQ(right.btn_acclim_toggle.cget("text_color").str(), "#13131F");
    EXPECT_EQ(text_of(right.btn_clouds_toggle), "ON-EN");
    EXPECT_EQ(right.btn_clouds_toggle.cget("fg_color").str(), "#00CC66");
    EXPECT_EQ(text_of(right.btn_storm_toggle), "OFF-EN");
    EXPECT_EQ(right.btn_storm_toggle.cget("fg_color").str(), "#090A10");
    EXPECT_EQ(right.btn_storm_toggle.cget("text_color").str(), "#CCFF00");
    EXPECT_EQ(right.acclim_days_cb.get(), "10 Days");  // a length of its own stays

    right.acclim_active = false;
    // "5 Dní" is second in the Slovak and Czech lists, so the second entry of the new list is
    // selected.
    right.acclim_days_cb.set("5 Dní");
    console = switch_with("short_days.json", "Englisch");
    EXPECT_NE(console.find("acclim_active= False"), std::string::npos);
    EXPECT_EQ(text_of(right.btn_acclim_toggle), "❌ Inactive");
    EXPECT_EQ(right.btn_acclim_toggle.cget("border_color").str(), "#FF4444");
    EXPECT_EQ(right.acclim_days_cb.get(), "5 Days");
    // "14 Tage" is position 3 counted from 0, but the list has only positions 0 and 1. The lookup
    // throws `std::out_of_range`, and the switch ends up at "7 Days".
    right.acclim_days_cb.set("14 Tage");  // past the end of a two-entry list
    switch_with("short_days.json", "Englisch");
    EXPECT_EQ(right.acclim_days_cb.get(), "7 Days");
    // Moves the selection away from "7 Days" first, so that the result below cannot be a leftover
    // of the previous step. A `cb_days` that is no list then leads to "7 Days" as well.
    right.acclim_days_cb.set("3 Days");
    switch_with("days_not_a_list.json", "Englisch");
    EXPECT_EQ(right.acclim_days_cb.get(), "7 Days");
    // The studio is shared, so the last active flag is cleared; the other two are already false
    // here.
    right.clouds_active = false;
}

TEST_F(LanguageSwitch, TwoSwitchesLeaveOneStepListAndTheLastTextsWithSteadyHover) {
    // A test before this one may have left captions that no walk recognises, such as "Second
    // channel". Known texts are put in first, and only the third label gets one that is checked
    // later.
    for (ui::Widget label : monitor_labels()) label.configure({{"text", "Canal 9 – unnamed"}});
    monitor_labels()[2].configure({{"text", "Canal 3 – Red"}});
    switch_with("only_en.json", "Englisch");
    switch_with("de_only.json", "Deutsch");
    const std::string panel = app->sidebar->frame.content_path();
    const auto in_row_9 = tk::split_list(tk::call({"grid", "slaves", panel, "-row", 9}));
    // The list and the box behind it.
    ASSERT_EQ(in_row_9.size(), 2u);
    EXPECT_EQ(in_row_9[0], app->step_list->frame.path());
    // The sidebar owns the step list and the app keeps only a plain pointer, which must follow
    // when the list is replaced or it would dangle.
    EXPECT_EQ(app->step_list, app->sidebar->step_list.get());
    EXPECT_EQ(app->step_list->frame.cget("label_text").str(), "── ZEITPUNKTE ──");
    EXPECT_EQ(app->step_list->step_rows.size(), app->active_mode->steps.size());
    EXPECT_EQ(text_of(app->btn_load_json), "📂 LADEN");
    EXPECT_EQ(text_of(app->btn_upload), "⚡ HOCHLADEN");
    EXPECT_EQ(text_of(monitor_labels()[2]), "Kanal 3 – Rot");

    const RightProControlSidebar& right = *app->right_sidebar;
    // These buttons have been through two switches. Hover handlers that pile up and work from the
    // current width would drift away from 2 and 1.
    for (const ui::Button& b : {right.btn_open_ai, right.btn_acclim_toggle, right.btn_clouds_toggle,
                                right.btn_storm_toggle, app->btn_save_json}) {
        enter(b);
        EXPECT_EQ(b.cget("border_width").integer(), 2) << b.path();
        leave(b);
        EXPECT_EQ(b.cget("border_width").integer(), 1) << b.path();
    }
    EXPECT_EQ(right.btn_open_ai.cget("text_color").str(), "#FF9900");
}

}  // namespace

namespace {

// Each shipped language in a window of its own (a test process each under ctest).
class ShippedLanguage : public LanguageSwitch, public ::testing::WithParamInterface<const char*> {
protected:
    static void switch_to_shipped(const char* name) {
        use(fs::path(KORVELT_SOURCE_DIR) / "resources" / "translations.json");
        app->switch_system_language(name);
    }
};

TEST_P(ShippedLanguage, EveryCaptionFitsItsButton) {
    switch_to_shipped("Englisch");  // the look the studio starts with
    // Tk works out sizes when idle; without this the widths read next could still be those from
    // before the switch.
    tk::call({"update", "idletasks"});
    const int left_width = app->sidebar->frame.winfo_width(), right_width = app->right_sidebar->frame.winfo_width();
    const std::string console = console_of([] { switch_to_shipped(GetParam()); });
    // Looks for the bare word, so an error line with any tag containing it fails the test, not
    // only `[LANG-ERROR]`.
    EXPECT_EQ(console.find("ERROR"), std::string::npos) << console;
    EXPECT_NE(since->text().find("🌐 UI & Tooltips synchronized: " + std::string(GetParam())), std::string::npos);
    tk::call({"update", "idletasks"});

    const ModernModeSidebar& left = *app->sidebar;
    const RightProControlSidebar& right = *app->right_sidebar;
    // The rows that keep the widths they give their buttons.
    std::vector<ui::Button> fixed = {app->btn_load_json, app->btn_save_json, app->btn_live_mix,
                                     app->btn_upload,    app->btn_time_sync, app->btn_clear_hw};
    for (const ui::Widget& w : app->sim_panel.winfo_children())
        if (w.is<ui::Button>()) fixed.push_back(w.as<ui::Button>());
    // For these, `width` is a limit: the requested width may not exceed it, or the caption would
    // push the button wider than its row allows.
    for (const ui::Button& b : fixed) EXPECT_LE(b.winfo_reqwidth(), b.cget("width").integer()) << text_of(b);
    // The others take the room their captions ask for.
    std::vector<ui::Button> stretched = {left.btn_slot_new,      left.btn_slot_name,      left.btn_slot_delete,
                                         left.btn_slot_copy,     right.btn_open_ai,       right.btn_clouds_toggle,
                                         right.btn_storm_toggle, right.btn_marine,        right.btn_malawi};
    // Here the layout decides the width, so the check runs the other way: the button must have
    // received at least what its caption asks for.
    for (const ui::Button& b : stretched) EXPECT_GE(b.winfo_width(), b.winfo_reqwidth()) << text_of(b);
    // No caption widens a side panel past its English width.
    EXPECT_LE(right.frame.winfo_width(), right_width);
    // Both panels are compared with the widths measured after the English switch at the top, so a
    // longer caption may not take room from the rest of the window.
    EXPECT_LE(left.frame.winfo_width(), left_width);
}

// Run by hand, one language at a time, to look at the window: lang_<name>.png in the build folder.
TEST_P(ShippedLanguage, DISABLED_Screenshot) {
    // The `DISABLED_` prefix makes GoogleTest skip this unless disabled tests are asked for.
    // `import` grabs the whole root window, so it needs a display, and other windows on it end up
    // in the picture.
    switch_to_shipped(GetParam());
    tk::pump_until([] { return false; }, std::chrono::milliseconds(300));
    const fs::path file = fs::path(KORVELT_BINARY_DIR) / ("lang_" + std::string(GetParam()) + ".png");
    EXPECT_EQ(run_process({"import", "-window", "root", file.string()}).exit_code, 0);
}

// The names are passed to the switch as they stand and also become part of the test names, where
// GoogleTest accepts only unique names made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Translations, ShippedLanguage,
                         ::testing::Values("Englisch", "Deutsch", "French", "Slovak", "Italian", "Czech", "Polish",
                                           "Spanish"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
