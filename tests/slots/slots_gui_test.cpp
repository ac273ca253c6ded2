// The profile slots on a real main window: the slot buttons and the four slot commands, the
// channel bars under the pointer and the spin boxes, the step list's Edit buttons and the
// hand-over of bar levels into the selected step.

#include "support/dialog_driver.h"  // first: gtest before X11

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>

#include "app/vantor_app.h"
#include "editor/day_schedule_editor.h"
#include "model/channel_color.h"
#include "sidebars/mode_sidebar.h"
#include "slots/bar_figures.h"
#include "slots/channel_bars.h"
#include "slots/step_list.h"
#include "support/test_studio.h"
#include "support/tk_fixture.h"
#include "ui/entry.h"
#include "util/json_text.h"
#include "util/paths.h"
#include "util/process.h"

using namespace korvelt;
using namespace korvelt::testing;
namespace fs = std::filesystem;

namespace {

// Builds a mode from pairs of minute and levels, with fading on in each step. The steps stay in
// the order given, which some tests use to tell stored order from time order. No document,
// description or upload mark is set.
ModePtr mode_of(const std::string& name, std::vector<std::pair<long long, std::vector<int>>> steps) {
    auto mode = std::make_shared<Mode>(name);
    for (auto& [minute, levels] : steps) mode->steps.push_back(std::make_shared<Step>(minute, levels, true));
    return mode;
}

// All tests work on the one studio that test_studio() hands out, so whatever a test changes there
// lives on into the next. SetUp therefore puts in a known profile, and a test that changes
// anything else, such as colours or the language, has to restore it itself.
class Slots : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("PRESET_BACKUP_DIR", (dir / "backups").c_str(), 1);
        fs::remove(app.slot_folders().registry);
        install({mode_of("Reef", {{360, {30, 30, 30, 30, 30}}})});
        // The log mark is set last, so that lines written while the profile is installed do not
        // count as the test's own.
        since.emplace(app);
    }
    void TearDown() override {
        // A failed ASSERT leaves a test early and may leave its dialog open. Such a window would
        // be found by the next test's search for a box, so all of them are destroyed here and the
        // pending events are worked off.
        for (const ui::Widget& w : ui::Widget(".").winfo_children())
            if (w.is<ui::Toplevel>()) ui::Widget(w).destroy();
        tk::pump_pending();
        unsetenv("PRESET_BACKUP_DIR");
        fs::remove(app.slot_folders().registry);
    }

    void install(std::vector<ModePtr> modes) {
        app.project->modes = std::move(modes);
        // The editor may still hold a step of a profile that is being replaced. Clearing it before
        // the selection keeps later bar drags from writing into that old step.
        app.curve_editor->_sel_step = nullptr;
        app.select_profile(app.project->modes, 0);
    }
    std::vector<ModePtr>& modes() { return app.project->modes; }
    std::string new_log() const { return since->text(); }
    // Empty lines are not counted, so a log made up of line breaks alone is still nothing logged.
    bool nothing_logged() const { return new_log().find_first_not_of('\n') == std::string::npos; }

    // Presses a button of the left panel and runs what it opened.
    void press_command(ui::Button& button) { press(button); }
    ui::Toplevel open_box() {
        // The condition is never true, so this simply runs the event loop for 30 ms and gives a
        // dialog time to appear. The box returned is null when none did.
        tk::pump_until([] { return false; }, std::chrono::milliseconds(30));
        return find_box(app.root);
    }
    // Returns the first entry field below the box, or an empty handle when there is none.
    static ui::Entry entry_in(const ui::Widget& box) {
        for (const ui::Widget& w : descendants(box))
            if (w.is<ui::Entry>()) return w.as<ui::Entry>();
        return {};
    }
    std::string title() { return app.sidebar->lbl_zeit_title.cget("text").str(); }

    // A press, then drags, on bar ch at pixel columns.
    void drag_bar(int ch, std::vector<int> xs) {
        // The first column is the press, those after it are motions, and the release comes at the
        // last one. A list of one is a plain click; an empty list is not allowed, since front()
        // and back() are read.
        const std::string canvas = app.bars_widget->rows[ch].canvas;
        tk::call({"event", "generate", canvas, "<ButtonPress-1>", "-x", xs.front(), "-y", 10});
        for (size_t i = 1; i < xs.size(); ++i)
            tk::call({"event", "generate", canvas, "<B1-Motion>", "-x", xs[i], "-y", 10, "-state", 256});
        tk::call({"event", "generate", canvas, "<ButtonRelease-1>", "-x", xs.back(), "-y", 10});
    }
    int bar_width(int ch) { return tk::to_int(tk::call({"winfo", "width", app.bars_widget->rows[ch].canvas})); }
    std::string bar_text(int ch) {
        const auto& row = app.bars_widget->rows[ch];
        return tk::call({row.canvas, "itemcget", row.txt_id, "-text"});
    }
    // The four numbers are left, top, right and bottom of the painted bar, so the third shows how
    // wide a level is drawn.
    std::vector<double> bar_coords(int ch) {
        const auto& row = app.bars_widget->rows[ch];
        std::vector<double> out;
        for (const std::string& v : tk::split_list(tk::call({row.canvas, "coords", row.bar_id})))
            out.push_back(tk::to_double(v));
        return out;
    }
    std::vector<std::string> row_texts(size_t row) {
        // at() throws when the row does not exist, so a list that is too short fails the test and
        // is not read out of bounds.
        return label_texts(app.step_list->step_rows.at(row));
    }

    VantorApp& app = test_studio();
    ScratchDir dir;
    std::optional<LogSince> since;
};

TEST_F(Slots, SlotButtonsSelectAndTheTitleCountsTheSteps) {
    // The third slot has two steps at the same minute. Both must count in the title and get a row,
    // and the bars have to show the levels of the first.
    install({mode_of("One", {{360, {30, 30, 30, 30, 30}}}), mode_of("Empty", {}),
             mode_of("Two", {{600, {10, 20, 30, 40, 50}}, {600, {1, 1, 1, 1, 1}}})});
    press(app.sidebar->mode_buttons.at(2));
    EXPECT_EQ(app.active_slot_idx, 2u);
    EXPECT_EQ(app.active_mode, modes()[2]);
    EXPECT_EQ(app.curve_editor->mode, modes()[2]);
    EXPECT_EQ(app.step_list->step_rows.size(), 2u);
    EXPECT_EQ(title(), "TIME STEPS (2 Steps)");
    EXPECT_EQ(app.sidebar->mode_buttons.at(2).cget("fg_color").str(), "#3A3A60");
    EXPECT_EQ(app.bars_widget->get_all_brightness(), (std::vector<int>{10, 20, 30, 40, 50}));

    press(app.sidebar->mode_buttons.at(1));
    EXPECT_EQ(title(), "TIME STEPS (0 Steps)");
    EXPECT_TRUE(app.step_list->step_rows.empty());
    // A profile without steps sets all bars to 0; the levels of the slot shown before must not
    // remain.
    EXPECT_EQ(app.bars_widget->get_all_brightness(), std::vector<int>(5, 0));

    press(app.sidebar->mode_buttons.at(0));
    EXPECT_EQ(title(), "TIME STEPS (1 Steps)");
    EXPECT_EQ(app.bars_widget->get_all_brightness(), std::vector<int>(5, 30));  // before the first step

    app.select_profile(modes(), 7);  // past the list: nothing changes
    EXPECT_EQ(app.active_slot_idx, 0u);
}

TEST_F(Slots, NewPresetAddsTheStarterDayUpToFiveSlotsAndWritesTheBackup) {
    // The caption is altered first, so the check further down can pass only if the command wrote
    // its own caption back.
    app.sidebar->btn_slot_new.configure({{"text", "elsewhere"}});
    press(app.sidebar->btn_slot_new);
    ui::Toplevel box = open_box();
    ASSERT_FALSE(box.is_null());
    EXPECT_EQ(box.title(), "New Preset Slot");
    ui::Entry entry = entry_in(box);
    entry.insert(0, "   ");
    press(find_button(box, "✔ OK"));
    EXPECT_TRUE(box.winfo_exists()) << "a blank name keeps the dialog open";
    EXPECT_EQ(modes().size(), 1u);

    // The blanks from the refused attempt are still in the field and have to go before the new
    // name is typed.
    entry.erase(0, "end");
    entry.insert(0, "  Reef Tank #1  ");
    // The Return key must accept the name just as the OK button does.
    tk::call({"event", "generate", entry.path(), "<Return>"});
    EXPECT_FALSE(box.winfo_exists());
    ASSERT_EQ(modes().size(), 2u);
    // The name is trimmed before it is stored, so the backup's file name below starts without the
    // underscores that leading blanks would give.
    EXPECT_EQ(modes()[1]->name, "Reef Tank #1");
    EXPECT_EQ(app.active_slot_idx, 1u);
    EXPECT_EQ(app.active_mode, modes()[1]);
    EXPECT_EQ(title(), "TIME STEPS (3 Steps)");
    EXPECT_EQ(app.step_list->step_rows.size(), 3u);
    // The starter day is dark at midnight, hence zeros and not the 50 of its middle step.
    EXPECT_EQ(app.bars_widget->get_all_brightness(), std::vector<int>(5, 0));

    const fs::path backup = dir / "backups" / "Reef_Tank_1.json";
    const Json document = parse_json(read_file(backup));
    EXPECT_EQ(document["preset_name"], "Reef Tank #1");
    // The backup holds every slot and not just the new one: modes[0] is the profile from SetUp,
    // and its absent description is written as "Custom".
    EXPECT_EQ(document["active_slots"], 2);
    EXPECT_EQ(document["modes"][0]["description"], "Custom");
    EXPECT_EQ(document["modes"][1]["steps"][1], (Json{{"time", 720}, {"channels", {50, 50, 50, 50, 50}}, {"fade", true}}));
    EXPECT_NE(new_log().find("✓ Preset saved successfully: " + backup.string()), std::string::npos) << new_log();

    // The caption is put back with a delay, so the event loop runs for 200 ms before it is read.
    tk::pump_until([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(app.sidebar->btn_slot_new.cget("text").str(), "📄 NEW PRESET");

    // A backup folder that cannot be made: an error box names the folder and the reason, no
    // slot is added, and the dialog stays open. A backup that cannot be written in its folder:
    // the slot is still added and selected and the dialog closes, with an error box and no
    // success line.
    write_file(dir / "plain", "not a folder");
    struct BackupCase {
        fs::path folder;
        bool slot_kept;
        const char* said;
    };
    // The first folder is blocked by a plain file of that name. The second exists, but /proc does
    // not let files be created in it, not even by root, so the failure comes only when the backup
    // is written.
    for (const BackupCase& c : {BackupCase{dir / "plain", false, "'Tank' was not added"},
                                BackupCase{"/proc/self", true, "'Tank' was added, but its backup was not written"}}) {
        SCOPED_TRACE(c.folder);
        setenv("PRESET_BACKUP_DIR", c.folder.c_str(), 1);
        // A new mark is needed in each round, because the success line of the first backup would
        // otherwise be found by the "Preset saved" check.
        since.emplace(app);
        const size_t before = modes().size();
        press(app.sidebar->btn_slot_new);
        ui::Toplevel next = open_box();
        ASSERT_FALSE(next.is_null());
        entry_in(next).insert(0, "Tank");
        std::string error_text;
        // The handler is registered before the press, since the error box opens while that press
        // is being handled and has to be answered there.
        when_box_opens(app.root, [&](ui::Toplevel error) {
            for (const std::string& text : label_texts(error)) error_text += text + "\n";
            press(find_button(error, "OK"));
        });
        press(find_button(next, "✔ OK"));
        // The dialog stays open exactly when no slot was added, so that the user can try again
        // with the name still in place.
        EXPECT_EQ(next.winfo_exists(), !c.slot_kept);
        EXPECT_EQ(modes().size(), before + (c.slot_kept ? 1 : 0));
        if (c.slot_kept) {
            EXPECT_EQ(app.active_mode, modes().back());
            EXPECT_EQ(modes().back()->name, "Tank");
        }
        EXPECT_NE(error_text.find(c.said), std::string::npos) << error_text;
        EXPECT_NE(error_text.find(c.folder.string()), std::string::npos) << error_text;
        EXPECT_EQ(new_log().find("Preset saved"), std::string::npos);
        // A dialog left open would be picked up by the next open_box() in place of the new one.
        if (next.winfo_exists()) press(find_button(next, "❌ CANCEL"));
    }
    setenv("PRESET_BACKUP_DIR", (dir / "backups").c_str(), 1);
    // Two slots exist after the first backup, and the second failure case has added a third, so
    // this loop adds two more. The name "Tank" repeats on purpose: equal names are accepted.
    while (modes().size() < 5) {
        press(app.sidebar->btn_slot_new);
        ui::Toplevel next = open_box();
        ASSERT_FALSE(next.is_null());
        entry_in(next).insert(0, "Tank");
        press(find_button(next, "✔ OK"));
        EXPECT_FALSE(next.winfo_exists());
    }
    since.emplace(app);
    press(app.sidebar->btn_slot_new);
    // At the limit the command does not even ask for a name; it logs the warning and leaves the
    // list alone.
    EXPECT_TRUE(open_box().is_null());
    EXPECT_EQ(modes().size(), 5u);
    EXPECT_NE(new_log().find("⚠️ Maximum of 5 active profile slots reached!"), std::string::npos);
}

TEST_F(Slots, CopyAppendsAnIndependentSlotUntilFive) {
    // Four slots leave room for exactly one copy. The source is the second, so the result shows
    // that a copy goes to the end of the list and not next to its source.
    install({mode_of("A", {}), mode_of("Reef", {{390, {10, 20, 30, 40, 50}}}), mode_of("C", {}), mode_of("D", {})});
    press(app.sidebar->mode_buttons.at(1));
    press(app.sidebar->btn_slot_copy);
    ASSERT_EQ(modes().size(), 5u);
    EXPECT_EQ(modes()[4]->name, "Reef (Copy)");
    EXPECT_EQ(modes()[4]->description, "Trelio Mini Preset");
    EXPECT_EQ(app.active_slot_idx, 4u);
    EXPECT_EQ(app.sidebar->mode_buttons.at(4).cget("text").str(), "Slot 5: Reef (Copy)");

    since.emplace(app);
    // With five slots the copy command does nothing and logs nothing, unlike the new-preset
    // command, which writes a warning.
    press(app.sidebar->btn_slot_copy);
    EXPECT_EQ(modes().size(), 5u);
    EXPECT_EQ(app.active_slot_idx, 4u);
    EXPECT_TRUE(nothing_logged()) << new_log();
}

TEST_F(Slots, RenameThroughTheInputDialog) {
    install({mode_of("Reef", {}), mode_of("Other", {})});
    // Answers the rename dialog, with no text meaning Cancel. The handler has to be in place
    // before the button is pressed, because the dialog opens during the press. It captures the
    // text by value and so does not depend on this call's parameter.
    auto answer = [&](std::optional<std::string> text) {
        when_box_opens(app.root, [text](ui::Toplevel box) {
            if (text) {
                entry_in(box).insert(0, *text);
                press(find_button(box, "OK"));
            } else {
                press(find_button(box, "Cancel"));
            }
        });
        press(app.sidebar->btn_slot_name);
    };
    answer(std::nullopt);
    // A blank name accepted with OK has the same effect as Cancel: the old name stays and no line
    // is logged.
    answer("   ");
    EXPECT_EQ(modes()[0]->name, "Reef");
    EXPECT_TRUE(nothing_logged()) << new_log();

    answer("  Other  ");  // the name of another slot is taken as it is
    // The new text is inserted at position 0, so this exact result also shows that the field
    // starts empty and not with the old name in it.
    EXPECT_EQ(modes()[0]->name, "Other");
    EXPECT_EQ(app.sidebar->mode_buttons.at(0).cget("text").str(), "Slot 1: Other");
    EXPECT_NE(new_log().find("✓ JSON Profile successfully renamed to 'Other'."), std::string::npos) << new_log();
}

TEST_F(Slots, DeleteAsksThenArchivesTheSlotsOwnDocumentNeverANamesake) {
    const fs::path registry = app.slot_folders().registry;
    const fs::path archive = app.slot_folders().archive;
    const fs::path doc = dir / "gruen_export.json";  // a file name that is not the profile's name
    const fs::path lagune = dir / "Lagune.json";
    write_file(doc, "{}");
    write_file(lagune, "saved Lagune");
    // The first entry's name matches no slot; its file path alone ties it to the imported profile.
    // The second shares its name with two slots, of which just one has that document. The string
    // entry and "extra" must come through the rewrite.
    const std::string registry_text = dump_document(Json{
        {"slots",
         {{{"slot", 1}, {"name", "gruen_export"}, {"file", doc.string()}},
          {{"slot", 2}, {"name", "Lagune"}, {"file", lagune.string()}},
          "/plain/path.json"}},
        {"extra", 1}});
    write_file(registry, registry_text);
    ModePtr imported = mode_of("Grüne Höhle", {});
    imported->document = doc.string();
    ModePtr saved_lagune = mode_of("Lagune", {});
    saved_lagune->document = lagune.string();
    ModePtr renamed_copy = mode_of("Lagune", {});  // never saved
    // The indices matter below: 1 is the imported profile, 2 the saved Lagune and 3 the unsaved
    // one of the same name.
    install({mode_of("First", {{60, {1, 2, 3, 4, 5}}}), imported, saved_lagune, renamed_copy});

    // Selects a slot, opens the delete question and presses the given button. It returns the box
    // so that the caller can check whether it closed, which depends on whether the deletion went
    // through.
    auto answer = [&](size_t slot, const char* button) {
        press(app.sidebar->mode_buttons.at(slot));
        press(app.sidebar->btn_slot_delete);
        ui::Toplevel box = open_box();
        EXPECT_FALSE(box.is_null());
        if (box.is_null()) return box;
        EXPECT_EQ(box.title(), "Delete JSON Profile");
        press(find_button(box, button));
        return box;
    };
    answer(1, "❌ NO");
    EXPECT_EQ(modes().size(), 4u);
    EXPECT_EQ(read_file(registry), registry_text);

    // The unsaved copy goes alone: the saved Lagune's entry and document stay.
    EXPECT_FALSE(answer(3, "✔ YES").winfo_exists());
    ASSERT_EQ(modes().size(), 3u);
    EXPECT_EQ(read_file(registry), registry_text);
    EXPECT_EQ(read_file(lagune), "saved Lagune");

    // Removing index 3 has not shifted the slots before it, so index 1 is still the imported
    // profile.
    ui::Toplevel box = answer(1, "✔ YES");
    EXPECT_FALSE(box.winfo_exists());
    ASSERT_EQ(modes().size(), 2u);
    EXPECT_EQ(modes()[1], saved_lagune);
    // After a deletion the first slot becomes active, and the step list and the editor have to
    // follow it, so that neither still shows the deleted profile.
    EXPECT_EQ(app.active_slot_idx, 0u);
    EXPECT_EQ(app.active_mode, modes()[0]);
    EXPECT_EQ(app.step_list->step_rows.size(), 1u);
    EXPECT_EQ(app.curve_editor->mode, modes()[0]);
    // The archived file keeps its own name and is not renamed after the profile.
    EXPECT_EQ(read_file(archive / "gruen_export.json"), "{}");
    EXPECT_FALSE(fs::exists(doc));
    EXPECT_EQ(parse_json(read_file(registry)),
              (Json{{"slots", {{{"slot", 2}, {"name", "Lagune"}, {"file", lagune.string()}}, "/plain/path.json"}},
                    {"extra", 1}}));

    // A registry that is no JSON stops the deletion, and an error box says why.
    write_file(registry, "{broken");
    std::string error_text;
    // The handler is set before the press that fails, as the error box opens on top of the
    // question and must be closed for the press to return.
    when_box_opens(app.root, [&](ui::Toplevel error) {
        for (const std::string& text : label_texts(error)) error_text += text + "\n";
        press(find_button(error, "OK"));
    });
    // Index 1 is now the saved Lagune, which has a document, so this deletion needs the registry
    // and meets the broken text.
    box = answer(1, "✔ YES");
    // After a failure the question stays open and the slot, its document and the list are
    // untouched. The box has to be closed by hand before the next part.
    EXPECT_TRUE(box.winfo_exists());
    EXPECT_EQ(modes().size(), 2u);
    EXPECT_NE(error_text.find("'" + registry.string() + "'"), std::string::npos) << error_text;
    EXPECT_EQ(read_file(lagune), "saved Lagune");
    press(find_button(box, "❌ NO"));
    EXPECT_FALSE(box.winfo_exists());

    // With one slot left, the kit's warning box and nothing else.
    fs::remove(registry);
    install({mode_of("Last", {})});
    // The flag shows that the box really opened; without it, the checks inside the handler could
    // be passed by never running.
    bool warned = false;
    when_box_opens(app.root, [&](ui::Toplevel warning) {
        EXPECT_NE(label_texts(warning).size(), 0u);
        warned = true;
        press(find_button(warning, "OK"));
    });
    press(app.sidebar->btn_slot_delete);
    EXPECT_TRUE(warned);
    EXPECT_EQ(modes().size(), 1u);
}

TEST_F(Slots, BarPressesAndDragsSetTheLevelAndSpinBoxesClamp) {
    std::vector<std::pair<int, int>> reported;
    // The wrapper records each report and passes it on to the application's own callback, so the
    // levels still take effect as in normal use.
    auto through = app.bars_widget->on_change;
    app.bars_widget->on_change = [&](int ch, int pct) {
        reported.emplace_back(ch, pct);
        through(ch, pct);
    };
    // Geometry is settled in the event loop, so the width is read only after an update.
    tk::call({"update"});
    const int w = bar_width(2);
    // The full label needs a fill above 140 px, so a canvas of more than 200 px makes sure that
    // 100 % shows it.
    ASSERT_GT(w, 200);
    const int x29 = static_cast<int>(w * 0.29);
    drag_bar(2, {x29, w / 2, w + 40});
    // The press and both motions each report once, and the release adds nothing. The last column
    // lies 40 px past the edge and counts as 100.
    EXPECT_EQ(reported, (std::vector<std::pair<int, int>>{{2, percent_at(x29, w)}, {2, percent_at(w / 2, w)}, {2, 100}}));
    EXPECT_EQ(app.bars_widget->get_brightness(2), 100);
    EXPECT_EQ(bar_coords(2), (std::vector<double>{0, 3, static_cast<double>(w), 25}));
    EXPECT_EQ(bar_text(2), "100% (1023pts) – Channel 3 – Red");

    drag_bar(2, {10, -50});
    // A column left of the canvas gives 0, even though the pointer is outside while the button is
    // held.
    EXPECT_EQ(app.bars_widget->get_brightness(2), 0);
    EXPECT_EQ(bar_coords(2), (std::vector<double>{0, 3, 2, 25}));  // a 2-px sliver
    EXPECT_EQ(bar_text(2), "");

    reported.clear();
    const auto& row = app.bars_widget->rows[4];
    row.pct_var.set("150");
    // Key events go to the widget that has the focus, so the spin box must take it before Return
    // is sent.
    tk::call({"focus", "-force", row.spin_box});
    tk::call({"event", "generate", row.spin_box, "<Return>"});
    // The clamped value is written back into the field and reported once.
    EXPECT_EQ(row.pct_var.get(), "100");
    EXPECT_EQ(reported, (std::vector<std::pair<int, int>>{{4, 100}}));
    row.pct_var.set("abc");
    tk::call({"event", "generate", row.spin_box, "<Return>"});
    // Text that is no number is neither reported nor replaced: the count stays at 1 and the field
    // keeps what was typed.
    EXPECT_EQ(reported.size(), 1u);
    EXPECT_EQ(row.pct_var.get(), "abc");

    // The wrapper refers to the local list of reports, so the original callback has to be back
    // before the test ends.
    app.bars_widget->on_change = through;
    // A list shorter than the number of channels sets just the first ones, each clamped to 0 to
    // 100.
    app.bars_widget->set_all_brightness({120, -5, 50});
    // Channel 3 keeps its 30; channel 4 still holds "abc", no level.
    EXPECT_EQ(app.bars_widget->get_all_brightness(), (std::vector<int>{100, 0, 50, 30, 0}));
}

TEST_F(Slots, ColoursNamesAndVisibilityGoIntoTheRowAndTheProject) {
    ChannelBarsWidget& bars = *app.bars_widget;
    const ProjectPtr project = app.project;
    // These are copies, not references, because the test edits both lists in the project and
    // restores them at the end.
    const std::vector<std::string> names = project->ch_names, colors = project->ch_colors;
    auto dot_color = [&](int ch) { return tk::call({bars.rows[ch].dot, "cget", "-background"}); };
    auto bar_fill = [&](int ch) {
        return tk::call({bars.rows[ch].canvas, "itemcget", bars.rows[ch].bar_id, "-fill"});
    };
    const unsigned long repaints = app.curve_editor->redraw_count();

    std::string asked;
    std::optional<std::string> answer = "#123abc";
    auto chooser = bars.choose_color;
    // Replaces the colour dialog by a function that notes what it was asked and returns the
    // prepared answer; an empty answer stands for a cancelled dialog.
    bars.choose_color = [&](const std::string& initial, const std::string& title) {
        asked = initial + " " + title;
        return answer;
    };
    tk::call({"event", "generate", bars.rows[1].dot, "<ButtonPress-1>", "-x", 2, "-y", 2});
    // The chooser is opened with the channel's current colour, and the title counts channels from
    // 1.
    EXPECT_EQ(asked, colors[1] + " Farbe Kanal 2");
    EXPECT_EQ(bars.get_color(1), "#123abc");
    EXPECT_EQ(dot_color(1), "#123abc");
    EXPECT_EQ(project->ch_colors[1], "#123abc");
    EXPECT_EQ(bar_fill(1), "#123abc");
    answer.reset();  // cancelled
    tk::call({"event", "generate", bars.rows[1].dot, "<ButtonPress-1>", "-x", 2, "-y", 2});
    EXPECT_EQ(project->ch_colors[1], "#123abc");
    EXPECT_EQ(app.curve_editor->redraw_count(), repaints) << "colours do not repaint the editor";

    // A name that implies a colour recolours the channel; a blank one changes nothing.
    const std::string field = bars.rows[4].canvas.substr(0, bars.rows[4].canvas.rfind('.')) + ".name";
    bars.rows[4].name_var.set("  Royal Blue  ");
    tk::call({"focus", "-force", field});
    tk::call({"event", "generate", field, "<Return>"});
    EXPECT_EQ(project->ch_names[4], "Royal Blue");
    // The trimmed name goes into the project, while the field keeps the text as typed, blanks
    // included.
    EXPECT_EQ(bars.rows[4].name_var.get(), "  Royal Blue  ");
    EXPECT_EQ(project->ch_colors[4], *color_for_name("Royal Blue"));
    bars.rows[4].name_var.set("   ");
    tk::call({"event", "generate", field, "<Return>"});
    EXPECT_EQ(project->ch_names[4], "Royal Blue");

    // A hidden channel's bar is grey; a press still sets and reports its level.
    bars.set_brightness(0, 60);
    tk::call({bars.rows[0].canvas.substr(0, bars.rows[0].canvas.rfind('.')) + ".visible", "invoke"});
    EXPECT_FALSE(bars.is_visible(0));
    EXPECT_EQ(bar_fill(0), "#444466");
    EXPECT_GT(app.curve_editor->redraw_count(), repaints) << "visibility repaints the editor";
    drag_bar(0, {bar_width(0) / 2});
    EXPECT_EQ(bars.get_brightness(0), percent_at(bar_width(0) / 2, bar_width(0)));
    EXPECT_EQ(bar_fill(0), "#444466");

    // The label names a default-style channel in the interface language.
    app.current_lang = "de";
    // The label is written when the bar is drawn, so the bar is redrawn to show the new language.
    // The press above left it at about half its width, which is wide enough for the name to
    // appear.
    bars._redraw_bar(0);
    EXPECT_NE(bar_text(0).find("Kanal 1 – Kaltweiß"), std::string::npos) << bar_text(0);
    app.current_lang = "en";

    for (int ch : {1, 4}) {  // the rows as they were, for the tests after this one
        // The old colours go back through the same dot press, which updates the row and the
        // project together. This relies on the replaced chooser and so has to come before the
        // original one is restored.
        answer = colors[ch];
        tk::call({"event", "generate", bars.rows[ch].dot, "<ButtonPress-1>", "-x", 2, "-y", 2});
    }
    bars.rows[4].name_var.set(names[4]);
    bars.choose_color = chooser;
    // The checkbox toggles, so a second invoke makes the channel visible again.
    tk::call({bars.rows[0].canvas.substr(0, bars.rows[0].canvas.rfind('.')) + ".visible", "invoke"});
    // The lists are put back last, so that nothing done by the steps above remains in them.
    project->ch_names = names;
    project->ch_colors = colors;
}

TEST_F(Slots, EditOnARowSelectsItsStepAndBarDragsWriteIntoIt) {
    // The steps are stored with the later one first, while the list shows them by time. Row 0 is
    // therefore 390 minutes, 06:30, which is steps[1] in the mode.
    install({mode_of("Day", {{720, {90, 80, 70, 60, 50}}, {390, {10, 20, 30, 40, 50}}}), mode_of("Other", {})});
    ASSERT_EQ(app.step_list->step_rows.size(), 2u);
    EXPECT_EQ(row_texts(0).front(), "⏱ 06:30");
    press(find_button(app.step_list->step_rows[0], "Edit"));
    const StepPtr step = modes()[0]->steps[1];
    EXPECT_EQ(app.curve_editor->_sel_step, step);
    // Edit also moves the editor's time marker to the step, which is why the bars then show its
    // levels.
    EXPECT_EQ(app.curve_editor->_sim_x, app.curve_editor->_tx(390));
    EXPECT_EQ(app.bars_widget->get_all_brightness(), (std::vector<int>{10, 20, 30, 40, 50}));

    const int w = bar_width(1);
    // Both columns are written into the selected step, and the last one wins: about 75 %.
    drag_bar(1, {w / 4, w * 3 / 4});
    EXPECT_EQ(step->brightness[1], percent_at(w * 3 / 4, w));
    const std::string shown = std::to_string(step->brightness[1]) + "%";
    // Index 0 of a row's texts is the time, so index 2 is channel 1. The list is refreshed some
    // time after the drag, hence the wait of up to two seconds.
    EXPECT_TRUE(tk::pump_until([&] { return row_texts(0)[2] == shown; }, std::chrono::seconds(2)));
    EXPECT_EQ(modes()[0]->steps[0]->brightness[1], 80);

    // After a switch to another slot the old selection is left alone.
    press(app.sidebar->mode_buttons.at(1));
    const int before = step->brightness[1];
    // The editor's selection came from the first slot. The drag must compare it with the active
    // profile, otherwise it would change a step that is no longer on screen.
    drag_bar(1, {5});
    EXPECT_EQ(step->brightness[1], before);
}

TEST_F(Slots, TheStepListAndTheSlotsMarkFollowTimelineEdits) {
    install({mode_of("Day", {{360, {10, 10, 10, 10, 10}}, {720, {50, 50, 50, 50, 50}}, {1080, {0, 0, 0, 0, 0}}})});
    DayScheduleEditor& editor = *app.curve_editor;
    const auto x_of = [&](double minute) { return static_cast<int>(editor._tx(minute)); };
    const ModePtr day = modes()[0];
    day->is_uploaded = true;
    // Holding the pointer keeps the deleted step alive, so the comparison below cannot match a new
    // step that happens to get the same address.
    const StepPtr gone = day->sorted_steps()[2];

    // A step deleted on the timeline: one refresh later the list has two rows, and the stale
    // row's Edit selects nothing.
    ui::Button stale_edit = find_button(app.step_list->step_rows.at(2), "Edit");
    editor._on_right_click(x_of(1080), 40);
    // The mark is an optional, and comparing with false holds only when it has a value, so an
    // emptied mark would fail here.
    EXPECT_EQ(day->is_uploaded, false) << "the board no longer holds these steps";
    // The refresh may already have destroyed the row. If the button is still there, pressing it
    // must not select the step that was removed.
    if (stale_edit.winfo_exists()) {
        press(stale_edit);
        EXPECT_NE(editor._sel_step, gone);
    }
    EXPECT_EQ(title(), "TIME STEPS (2 Steps)");
    EXPECT_TRUE(tk::pump_until([&] { return app.step_list->step_rows.size() == 2; }, std::chrono::seconds(2)));

    // Added by a click, then dragged: the list shows its time after the release.
    editor._on_click(x_of(900), 40);
    editor._on_drag(x_of(960), 40);
    editor._on_release();
    EXPECT_EQ(title(), "TIME STEPS (3 Steps)");
    // The time is taken from the step and not written as 16:00, since going from minute to pixel
    // and back can shift it.
    const std::string added = "⏱ " + day->sorted_steps()[2]->time_str();
    EXPECT_TRUE(tk::pump_until([&] { return app.step_list->step_rows.size() == 3 && row_texts(2).front() == added; },
                               std::chrono::seconds(2)));

    // A level changed by the wheel over the first step's span.
    const int before = day->sorted_steps()[0]->brightness[0];
    // Minute 400 lies between the steps at 360 and 720, so the wheel acts on the first one. Its
    // channel 0 is at index 1 of the row's texts, after the time.
    editor._on_wheel(120, x_of(400), 5);
    const std::string shown = std::to_string(day->sorted_steps()[0]->brightness[0]) + "%";
    ASSERT_NE(day->sorted_steps()[0]->brightness[0], before);
    EXPECT_TRUE(tk::pump_until([&] { return row_texts(0)[1] == shown; }, std::chrono::seconds(2)));

    // A slot never marked keeps reading as stored.
    day->is_uploaded.reset();
    // An edit turns an existing mark to false but must not create one, so a profile that was never
    // marked stays without a value.
    editor._on_wheel(120, x_of(400), 5);
    EXPECT_FALSE(day->is_uploaded.has_value());
}

TEST_F(Slots, NamesWithTclSyntaxShowAsText) {
    const fs::path old = fs::current_path();
    // If the first name were run as a Tcl command, touch would create the file x in the current
    // folder. Working in the scratch folder makes that visible below and keeps it out of the
    // source tree.
    fs::current_path(dir.path());
    // The three names try command substitution, variable substitution and an unbalanced brace,
    // which would break a script put together by joining strings.
    install({mode_of("[exec touch x]", {}), mode_of("$HOME", {}), mode_of("{", {})});
    tk::call({"update"});
    EXPECT_EQ(app.sidebar->mode_buttons.at(0).cget("text").str(), "Slot 1: [exec touch x]");
    EXPECT_EQ(app.sidebar->mode_buttons.at(1).cget("text").str(), "Slot 2: $HOME");
    EXPECT_EQ(app.sidebar->mode_buttons.at(2).cget("text").str(), "Slot 3: {");
    // The name passes through the copy command as well, so the text built with the suffix must be
    // handed to Tk as a plain value too.
    press(app.sidebar->btn_slot_copy);
    EXPECT_EQ(app.sidebar->mode_buttons.at(3).cget("text").str(), "Slot 4: [exec touch x] (Copy)");
    EXPECT_FALSE(fs::exists(dir / "x"));
    // The old folder is restored for the tests that follow, which share the process.
    fs::current_path(old);
}

// For people to look at: a five-step profile with its bars, step list and slot list,
// as build/slots_five_steps.png.
TEST_F(Slots, ScreenshotOfAFiveStepProfile) {
    install({mode_of("Malawi Reef", {{0, {0, 0, 0, 0, 5}}, {420, {20, 35, 10, 15, 60}}, {720, {95, 80, 40, 45, 100}},
                                     {1080, {60, 70, 30, 20, 80}}, {1320, {0, 0, 0, 0, 10}}}),
             mode_of("Planted Tank", {}), mode_of("Moonlight", {})});
    // Selects the step at 720 minutes, so that the bars show high and differing levels in the
    // picture.
    press(find_button(app.step_list->step_rows[2], "Edit"));
    // Everything has to be drawn before the picture is taken, since import, from ImageMagick,
    // captures the whole screen as it stands.
    tk::call({"update"});
    const auto shot = fs::path(KORVELT_BINARY_DIR) / "slots_five_steps.png";
    EXPECT_EQ(run_process({"import", "-window", "root", shot.string()}).exit_code, 0);
}

}  // namespace
