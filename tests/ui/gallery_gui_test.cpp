// A window holding every widget kind on the dark theme, saved as <build>/ui_gallery.png
// for people to look at.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/tk_fixture.h"
#include "tk/interp.h"
#include "ui/kit.h"

using namespace korvelt;
using korvelt::testing::TkTest;

namespace {

class Gallery : public TkTest {};

// Checks only that every widget can be built and that the picture gets written; a wrong colour or
// layout does not fail it.
TEST_F(Gallery, EveryWidgetKindOnTheDarkTheme) {
    ui::Root root({{"fg_color", "#1a1a2e"}});
    ui::Toplevel win(root, {{"fg_color", "#1a1a2e"}});
    win.title("Widget gallery");
    // The size and the corner at 0,0 must match the crop of the capture below, or the picture
    // shows the wrong part of the screen.
    win.geometry("1000x720+0+0");

    ui::Frame left(win, {{"width", 470}, {"corner_radius", 12}});
    // A pair gives the left and right padding. 16 outside and 8 + 8 between the two frames leave
    // the same gap of 16 everywhere.
    left.pack({{"side", "left"}, {"fill", "both"}, {"expand", true}, {"padx", {16, 8}}, {"pady", 16}});
    ui::Frame right(win, {{"width", 470}, {"corner_radius", 12}, {"border_width", 1}, {"border_color", "#3A3D52"}});
    right.pack({{"side", "left"}, {"fill", "both"}, {"expand", true}, {"padx", {8, 16}}, {"pady", 16}});

    ui::Label heading(left, {{"text", "⚡ Widget gallery"}, {"font", {"Consolas", 16, "bold"}}, {"text_color", "#00FFCC"}});
    heading.pack({{"anchor", "w"}, {"padx", 16}, {"pady", {14, 6}}});
    ui::Label note(left, {{"text", "Labels wrap and align:\nleft-justified second line"}, {"justify", "left"},
                          {"anchor", "w"}, {"text_color", "#9A9CB8"}});
    note.pack({{"anchor", "w"}, {"padx", 16}});

    // Groups the buttons in a row of their own, since left packs its children from top to bottom.
    ui::Frame buttons(left, {{"fg_color", "transparent"}, {"height", 10}});
    buttons.pack({{"fill", "x"}, {"padx", 16}, {"pady", 10}});
    ui::Button play(buttons, {{"text", "▶ PLAY"}, {"width", 80}, {"fg_color", "#2E2E50"}, {"text_color", "#00CC66"},
                              {"font", {"Consolas", 11, "bold"}}});
    play.pack({{"side", "left"}});
    ui::Button save(buttons, {{"text", "💾 Save"}, {"width", 90}});
    save.pack({{"side", "left"}, {"padx", 8}});
    ui::Button off(buttons, {{"text", "OFF"}, {"width", 60}, {"height", 22}, {"fg_color", "#090A10"},
                             {"border_color", "#CCFF00"}, {"border_width", 1}, {"text_color", "#CCFF00"},
                             {"font", {"Consolas", 10, "bold"}}});
    off.pack({{"side", "left"}});
    ui::Button busy(buttons, {{"text", "⚙ WiFi Config"}, {"state", "disabled"}, {"width", 110}});
    busy.pack({{"side", "left"}, {"padx", 8}});

    // Left empty on purpose, so that the placeholder shows.
    ui::Entry name(left, {{"placeholder_text", "e.g. Malawi-Peak-v3"}, {"width", 280}});
    name.pack({{"anchor", "w"}, {"padx", 16}, {"pady", 4}});
    ui::Entry ip(left, {{"width", 280}, {"border_color", "#00FFCC"}});
    ip.insert(0, "192.168.4.1");
    ip.pack({{"anchor", "w"}, {"padx", 16}, {"pady", 4}});
    ui::Entry pass(left, {{"width", 280}, {"show", "*"}});
    pass.insert(0, "secret");
    pass.pack({{"anchor", "w"}, {"padx", 16}, {"pady", 4}});
    ui::ComboBox speed(left, {{"values", {"x1", "x2", "x4", "x8"}}, {"width", 120}});
    speed.pack({{"anchor", "w"}, {"padx", 16}, {"pady", 4}});

    ui::CheckBox fade(left, {{"text", "🌓 Smooth Fading (5s)"}, {"font", {"Consolas", 10}}, {"fg_color", "#00CC66"},
                             {"hover_color", "#009955"}});
    fade.pack({{"anchor", "w"}, {"padx", 16}, {"pady", {8, 2}}});
    // Set before the check box is made, so that it is drawn ticked, next to the unticked one
    // above.
    ui::BooleanVar on(true);
    ui::CheckBox checked(left, {{"text", "Checked"}, {"variable", on}});
    checked.pack({{"anchor", "w"}, {"padx", 16}, {"pady", 2}});
    // One variable shared by the three radio buttons makes them a group: its value "reef" equals
    // that of r2, so r2 is drawn selected and the others are not.
    ui::StringVar biotope("reef");
    ui::RadioButton r1(left, {{"text", "Lake Malawi"}, {"value", "malawi"}, {"variable", biotope}});
    r1.pack({{"anchor", "w"}, {"padx", 16}, {"pady", 2}});
    ui::RadioButton r2(left, {{"text", "Coral reef\nshallow water"}, {"value", "reef"}, {"variable", biotope}});
    r2.pack({{"anchor", "w"}, {"padx", 16}, {"pady", 2}});
    ui::RadioButton r3(left, {{"text", "Disabled"}, {"value", "x"}, {"variable", biotope}, {"state", "disabled"}});
    r3.pack({{"anchor", "w"}, {"padx", 16}, {"pady", 2}});

    // 100 in 20 steps is 5 a step, so the 65 set below falls exactly on the 13th step.
    ui::Slider level(left, {{"from", 0}, {"to", 100}, {"number_of_steps", 20}, {"width", 280}});
    level.set(65);
    level.pack({{"anchor", "w"}, {"padx", 16}, {"pady", 8}});
    // Exists to lay the percentage over the bar: it has the same 300x18 as the bar, so its centre
    // is the bar's centre.
    ui::Frame bar_holder(left, {{"fg_color", "transparent"}, {"height", 18}, {"width", 300}});
    bar_holder.pack({{"anchor", "w"}, {"padx", 16}, {"pady", 4}});
    ui::ProgressBar progress(bar_holder, {{"width", 300}, {"height", 18}, {"progress_color", "#00CC66"}});
    // The bar takes a fraction from 0 to 1. The label's "62 %" is plain text and has to be changed
    // along with it.
    progress.set(0.62);
    progress.pack();
    // Made after the bar, because Tk stacks later siblings on top; made earlier, it would be
    // hidden behind the bar.
    ui::Label percent(bar_holder, {{"text", "62 %"}, {"font", {"Consolas", 10, "bold"}}});
    percent.place({{"relx", 0.5}, {"rely", 0.5}, {"anchor", "center"}});
    ui::ProgressBar thin(left, {{"width", 300}, {"height", 8}});
    thin.set(0.3);
    thin.pack({{"anchor", "w"}, {"padx", 16}, {"pady", 4}});

    ui::ScrollableFrame steps(right, {{"height", 190}, {"label_text", "Steps"}, {"fg_color", "#1B1C25"}});
    steps.pack({{"fill", "x"}, {"padx", 16}, {"pady", {16, 8}}});
    // Twelve rows of 30 with 2 above and below need about 12 * 34 = 408, more than the height of
    // 190, so the list has something to scroll. The row objects go out of scope on each pass, so
    // the picture relies on the widgets outliving them.
    for (int i = 0; i < 12; ++i) {
        ui::Frame row(steps, {{"fg_color", i % 2 ? "#23243A" : "#2A2B44"}, {"height", 30}, {"corner_radius", 4}});
        row.pack({{"fill", "x"}, {"pady", 2}, {"padx", 4}});
        // Pads to two digits so that the times line up: 7 gives "07:00" and 11 gives "11:00".
        ui::Label t(row, {{"text", (i < 10 ? "0" : "") + std::to_string(i) + ":00"}, {"font", {"Consolas", 11}}});
        t.pack({{"side", "left"}, {"padx", 8}});
        ui::Label v(row, {{"text", std::to_string(i * 8) + " %"}, {"text_color", "#9A9CB8"}});
        v.pack({{"side", "right"}, {"padx", 8}});
    }
    ui::TextBox log(right, {{"height", 110}, {"font", {"Consolas", 11}}});
    log.pack({{"fill", "x"}, {"padx", 16}, {"pady", 8}});
    log.tag_config("ok", {{"foreground", "#00CC66"}});
    log.tag_config("err", {{"foreground", "#FF4444"}});
    log.insert("end", "[12:00:01] Studio started\n");
    // The last argument names the tag whose colour the line takes; the line before has none and
    // keeps the default colour.
    log.insert("end", "[12:00:02] ✅ Controller found at 192.168.4.1\n", "ok");
    log.insert("end", "[12:00:05] ❌ Upload failed: timeout\n", "err");
    // A fixed date keeps the picture the same from day to day.
    ui::Calendar calendar(right, {{"year", 2025}, {"month", 3}, {"day", 14}});
    calendar.pack({{"fill", "both"}, {"expand", true}, {"padx", 16}, {"pady", {8, 16}}});

    // Gives the window time to be mapped and drawn; exec below blocks the loop until the capture
    // has ended, so nothing is painted after this.
    pump(400);
    std::filesystem::path shot = std::filesystem::path(KORVELT_BINARY_DIR) / "ui_gallery.png";
    // A picture from an earlier run would satisfy the check at the end even if this capture wrote
    // nothing.
    std::filesystem::remove(shot);
    // ImageMagick's import captures the X root window, that is, the screen itself, so anything
    // lying over the gallery would be in the picture too. If the program is missing or fails, exec
    // raises a Tcl error and the call throws.
    tk::call({"exec", "import", "-window", "root", "-crop", "1000x720+0+0", shot.string()});
    EXPECT_TRUE(std::filesystem::exists(shot));
}

}  // namespace
