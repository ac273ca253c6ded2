// Containers and windows: scrolling, top-levels, the input dialog, the calendar, images.
#include <gtest/gtest.h>

#include <functional>

#include "support/tk_fixture.h"
#include "tk/events.h"
#include "tk/interp.h"
#include "ui/kit.h"
#include "ui/screen_probe.h"

using namespace korvelt;
using korvelt::testing::click;
using korvelt::testing::screen_pixel;
using korvelt::testing::ScratchDir;
using korvelt::testing::TkTest;

namespace {

class Containers : public TkTest {};

// Every kit widget of kind T below `w`.
template <class T>
std::vector<T> find_all(const ui::Widget& w) {
    // Results come in depth-first order, a parent ahead of its children. Kinds starting with "tk."
    // are tested against T but not descended into, so the parts inside them are not searched.
    std::vector<T> out;
    // A std::function rather than auto, because the lambda calls itself by name.
    std::function<void(const ui::Widget&)> walk = [&](const ui::Widget& at) {
        for (const auto& kid : at.winfo_children()) {
            if (kid.is<T>()) out.push_back(kid.as<T>());
            if (!kid.kind().starts_with("tk.")) walk(kid);
        }
    };
    walk(w);
    return out;
}

TEST_F(Containers, ScrollableFrameScrollsWithTheWheelOverItsChildrenOnly) {
    ui::ScrollableFrame list(top, {{"width", 264}, {"height", 140}, {"label_text", "Steps"}});
    list.pack({{"side", "left"}});
    ui::Label outside(top, {{"text", "outside"}});
    outside.pack({{"side", "left"}});
    std::vector<ui::Label> rows;
    // Fifty rows are far taller than the 140 of the frame, so there is something to scroll.
    for (int i = 0; i < 50; ++i) {
        rows.emplace_back(list, ui::Options{{"text", "row " + std::to_string(i)}, {"anchor", "w"}});
        rows.back().pack({{"fill", "x"}});
    }
    // Laid out (the rows taller than the view) before the wheel turns; a busy machine takes longer.
    pump_until([&] {
        return tk::call({"winfo", "viewable", rows[3].path()}) == "1" && list.yview().second > 0.0 &&
               list.yview().second < 1.0;
    });
    EXPECT_DOUBLE_EQ(list.yview().first, 0.0);  // starts at the top

    // On X11 the wheel arrives as buttons: 5 turns down and 4 turns up.
    tk::call({"event", "generate", rows[3].path(), "<Button-5>"});
    pump_until([&] { return list.yview().first > 0.0; }, 1000);
    double down = list.yview().first;
    EXPECT_GT(down, 0.0);
    // This label lies beside the list, not in it, so the view must stay where the first turn left
    // it.
    tk::call({"event", "generate", outside.path(), "<Button-5>"});
    pump(20);
    EXPECT_DOUBLE_EQ(list.yview().first, down);
    // The other form of a wheel event; a negative delta turns down, and -120 is one notch.
    tk::call({"event", "generate", rows[3].path(), "<MouseWheel>", "-delta", -120});
    pump_until([&] { return list.yview().first > down; }, 1000);
    EXPECT_GT(list.yview().first, down);
    // Three turns up against two down: the extra one must stop at the top instead of running past
    // it.
    tk::call({"event", "generate", rows[3].path(), "<Button-4>"});
    tk::call({"event", "generate", rows[3].path(), "<Button-4>"});
    tk::call({"event", "generate", rows[3].path(), "<Button-4>"});
    pump_until([&] { return list.yview().first == 0.0; }, 1000);
    EXPECT_DOUBLE_EQ(list.yview().first, 0.0);
    // The view cannot start at the very end, so it is clamped to the last full page, and the
    // bottom fraction becomes exactly 1.
    list.yview_moveto(1.0);
    pump(20);
    EXPECT_DOUBLE_EQ(list.yview().second, 1.0);

    // Rebuilt with a few rows it shows them from the top, and the wheel does nothing.
    for (auto& r : list.winfo_children()) r.destroy();
    // The frame's own parts, such as its label, must not count as children here, or the list would
    // never be empty.
    EXPECT_TRUE(list.winfo_children().empty());
    ui::Label only(list, {{"text", "only row"}});
    only.pack({{"fill", "x"}});
    pump(80);
    EXPECT_DOUBLE_EQ(list.yview().first, 0.0);
    tk::call({"event", "generate", only.path(), "<Button-5>"});
    pump(20);
    EXPECT_DOUBLE_EQ(list.yview().first, 0.0);

    list.destroy();
    EXPECT_FALSE(only.winfo_exists());
    // Only the outside label is left in the parent, so the list took its inner widgets with it as
    // well.
    EXPECT_EQ(tk::call({"winfo", "children", top}), outside.path());
}

TEST_F(Containers, InputDialogReturnsTheTextOrNothing) {
    // Acts once the dialog is on screen (clicks on a window not yet mapped are lost).
    std::function<void(std::function<void(ui::Toplevel&, ui::Entry&)>, int)> answer_with =
        [&](std::function<void(ui::Toplevel&, ui::Entry&)> act, int tries) {
            // act and tries are copied because the timer runs after this call has returned.
            // answer_with is captured by reference and must outlive the pending timers, which is
            // why it is a local of the whole test.
            tk::after(50, [act, tries, &answer_with] {
                for (const auto& w : ui::Root().winfo_children()) {
                    if (!w.is<ui::Toplevel>()) continue;
                    auto win = w.as<ui::Toplevel>();
                    auto entries = find_all<ui::Entry>(win);
                    // A top-level without an entry is not the dialog, so the search goes on to the
                    // next.
                    if (entries.empty()) continue;
                    // Found but not yet mapped: try again with one try less. With none left it
                    // acts on the window anyway.
                    if (tk::call({"winfo", "viewable", win.path()}) != "1" && tries > 0) return answer_with(act, tries - 1);
                    return act(win, entries[0]);
                }
                // No dialog yet. When the tries run out, nothing more is queued.
                if (tries > 0) answer_with(act, tries - 1);
            });
        };
    // Brackets, a dollar sign and an emoji must come back as typed, with nothing evaluated by Tcl.
    const std::string typed = "Reef [exec true] $HOME 💾";
    bool ticked = false;
    tk::after(50, [&] { ticked = true; });  // timers keep running while it waits
    answer_with([&](ui::Toplevel& win, ui::Entry& e) {
        EXPECT_EQ(win.title(), "Rename");
        e.insert(0, typed);
        for (auto& b : find_all<ui::Button>(win))
            if (b.cget("text").str() == "OK") return click(b.path());
    }, 60);
    ui::InputDialog rename({{"title", "Rename"}, {"text", "New name:"}});
    EXPECT_EQ(rename.get_input(), std::optional<std::string>(typed));
    EXPECT_TRUE(ticked);
    // No answer is queued this time, so a second dialog would wait with nobody to close it; the
    // stored text has to be returned.
    EXPECT_EQ(rename.get_input(), std::optional<std::string>(typed));  // asked once

    answer_with([](ui::Toplevel& win, ui::Entry& e) {
        e.insert(0, "dropped");
        for (auto& b : find_all<ui::Button>(win))
            if (b.cget("text").str() == "Cancel") return click(b.path());
    }, 60);
    EXPECT_EQ(ui::InputDialog({{"text", "Name?"}}).get_input(), std::nullopt);

    answer_with([](ui::Toplevel& win, ui::Entry& e) {
        e.insert(0, "dropped too");
        // The inner call reads the script registered for the close box and the outer one runs it,
        // as the window manager's request would.
        tk::call({tk::call({"wm", "protocol", win.path(), "WM_DELETE_WINDOW"})});  // the window's close box
    }, 60);
    EXPECT_EQ(ui::InputDialog({{"text", "Name?"}}).get_input(), std::nullopt);

    // An unknown option is refused in the constructor, before a dialog is ever asked for.
    EXPECT_THROW(ui::InputDialog({{"colour", "red"}}), ui::Error);
}

TEST_F(Containers, CalendarReturnsTheChosenDate) {
    ui::Calendar cal(top, {{"selectmode", "day"}, {"year", 2024}, {"month", 2}, {"day", 10}});
    cal.pack({{"fill", "both"}, {"expand", true}});
    pump(80);
    EXPECT_EQ(cal.selection_get(), (ui::Date{2024, 2, 10}));
    // Looks through the canvas items tagged "in" for one whose text is the day, and clicks at its
    // coordinates. They are read on every call, since changing the month changes what is drawn.
    auto click_day = [&](const std::string& day) {
        for (const auto& item : tk::split_list(tk::call({cal.path(), "find", "withtag", "in"}))) {
            if (tk::call({cal.path(), "itemcget", item, "-text"}) != day) continue;
            auto xy = tk::split_list(tk::call({cal.path(), "coords", item}));
            click(cal.path(), static_cast<int>(std::stod(xy[0])), static_cast<int>(std::stod(xy[1])));
            return;
        }
        // FAIL leaves only this lambda; the test itself goes on to its next check.
        FAIL() << "no day " << day;
    };
    click_day("29");  // a leap day
    EXPECT_EQ(cal.selection_get(), (ui::Date{2024, 2, 29}));
    click(cal.path(), 20, 15);  // previous month
    // February has no 31st, so this day also shows that the click before it changed the month:
    // 2024-02-29 becomes 2024-01-31.
    click_day("31");
    EXPECT_EQ(cal.selection_get(), (ui::Date{2024, 1, 31}));

    ui::Calendar opening(top);
    EXPECT_EQ(opening.selection_get(), local_today());
    ui::Calendar showing(top, {{"selectmode", "none"}});
    // With selectmode "none" there is no date to return, not even today's, which a calendar
    // without options starts with.
    EXPECT_EQ(showing.selection_get(), std::nullopt);
}

TEST_F(Containers, TopLevelWindowsTakeTheWindowManagerOperations) {
    ui::Toplevel win(ui::Root(), {{"fg_color", "#101820"}});
    win.title("⚡ Preview");
    // In a Tk geometry "+-5" is an offset from the left edge of the screen, here 5 pixels beyond
    // it, and not a distance from the right edge.
    win.geometry("420x220+-5+10");
    win.resizable(false, false);
    win.update();
    EXPECT_EQ(win.title(), "⚡ Preview");
    EXPECT_EQ(tk::call({"wm", "resizable", win.path()}), "0 0");
    EXPECT_EQ(win.cget("background").str(), "#101820");
    int closes = 0;
    win.protocol("WM_DELETE_WINDOW", [&] { ++closes; });
    // Runs the close handler as the close box would. The handler replaces the default of
    // destroying the window, so the window must still exist afterwards.
    tk::call({tk::call({"wm", "protocol", win.path(), "WM_DELETE_WINDOW"})});
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(win.winfo_exists());
    win.withdraw();
    EXPECT_EQ(win.state(), "withdrawn");
    win.deiconify();
    win.attributes("-topmost", true);
    // Queued before the wait, which returns only once the window is gone; the wait has to turn the
    // loop for this timer to run.
    win.after(40, [&] { win.destroy(); });
    win.wait_window();
    EXPECT_FALSE(win.winfo_exists());
    EXPECT_NO_THROW(win.wait_window());  // gone already: returns at once
}

TEST_F(Containers, ContainersTakeGridConfigurationForTheirChildren) {
    ui::Frame panel(top, {{"width", 300}, {"height", 100}});
    panel.pack();
    // Without this the frame would shrink to fit its two buttons and the width of 300 would be
    // lost.
    panel.grid_propagate(false);
    // Equal weights in one uniform group make both columns equally wide whatever their content
    // asks for.
    panel.grid_columnconfigure(0, {{"weight", 1}, {"uniform", "slots_group"}});
    panel.grid_columnconfigure(1, {{"weight", 1}, {"uniform", "slots_group"}, {"minsize", 40}});
    ui::Button a(panel, {{"text", "a"}, {"width", 20}}), b(panel, {{"text", "b"}, {"width", 20}});
    a.grid({{"row", 0}, {"column", 0}, {"sticky", "ew"}, {"padx", {5, 10}}});
    b.grid({{"row", 0}, {"column", 1}, {"sticky", "ew"}});
    pump(80);
    EXPECT_EQ(panel.winfo_width(), 300);
    // Both buttons fill their cells, but a gives up 5 + 10 = 15 pixels to padding. With columns of
    // 150, a is 135 wide and b 150.
    EXPECT_EQ(a.winfo_width() + 15, b.winfo_width());
    // Unlike grid_forget, grid_remove keeps the cell and its options, so the later grid call
    // without arguments puts b back.
    b.grid_remove();
    pump(20);
    EXPECT_EQ(tk::call({"winfo", "ismapped", b.path()}), "0");
    b.grid();
    pump(20);
    EXPECT_EQ(tk::call({"winfo", "ismapped", b.path()}), "1");
}

TEST_F(Containers, ImagesAreResampledToTheirSizeAndShownByLabels) {
    ScratchDir dir;
    std::string png = (dir / "logo.png").string();
    std::string src = tk::call({"image", "create", "photo", "-width", 200, "-height", 100});
    // The left half is red and the right half blue, so a pixel's colour tells which part of the
    // source it came from.
    tk::call({src, "put", "#FF0000", "-to", 0, 0, 100, 100});
    tk::call({src, "put", "#0000FF", "-to", 100, 0, 200, 100});
    tk::call({src, "write", png, "-format", "png"});
    tk::call({"image", "delete", src});

    ui::Image full(png);
    EXPECT_EQ(full.width(), 200);
    // 200x100 is squeezed to 74x74: the given size counts, not the proportions. The colour edge
    // moves from column 100 to column 37.
    ui::Image logo(png, 74, 74);
    EXPECT_EQ(logo.width(), 74);
    EXPECT_EQ(tk::call({"image", "height", logo.name()}), "74");
    EXPECT_EQ(tk::call({logo.name(), "get", 5, 37}), "255 0 0");
    EXPECT_EQ(tk::call({logo.name(), "get", 70, 37}), "0 0 255");
    auto middle = tk::split_list(tk::call({logo.name(), "get", 37, 37}));  // blended, not a hard step
    // Red and blue are both above zero on the edge column, so neighbouring source pixels were
    // mixed; picking the nearest pixel would leave one of them at 0.
    EXPECT_GT(tk::to_int(middle[0]), 0);
    EXPECT_GT(tk::to_int(middle[2]), 0);

    ui::Label shown(top, {{"text", ""}, {"image", logo}, {"cursor", "hand2"}});
    shown.pack();
    pump(80);
    EXPECT_GE(shown.winfo_width(), 74);
    // The image is centred and reaches 37 pixels to each side, so 30 left of the middle is 7
    // pixels inside its red half.
    EXPECT_EQ(screen_pixel(shown.path(), shown.winfo_width() / 2 - 30, shown.winfo_height() / 2), "#FF0000");
    EXPECT_THROW(ui::Image(dir / "missing.png", 74, 74), ui::Error);
}

}  // namespace
