// Input widgets driven like a user would: typing, picking, checking, sliding.
#include <gtest/gtest.h>

#include "support/tk_fixture.h"
#include "tk/interp.h"
#include "ui/kit.h"
#include "ui/screen_probe.h"

using namespace korvelt;
using korvelt::testing::click;
using korvelt::testing::screen_pixel;
using korvelt::testing::TkTest;

namespace {

// Drives the input widgets through generated Tk events and checks three things: the value a widget
// returns, what its variable, watcher or command received, and, for the progress bar, the pixels
// on screen. A test builds a widget under top, calls show() to lay it out, then acts on it. Keys
// must go to the inner window that really holds the focus, so focused_entry() finds that window
// and type() sends the keys there. Changes made from code are mixed with user actions, because
// several widgets treat the two differently, above all in whether the command runs.
class Inputs : public TkTest {
protected:
    void show(ui::Widget& w) {
        // Clicks and size checks need a widget that has been laid out, so it is packed first and
        // Tk then gets time to work before the test goes on.
        w.pack({{"padx", 10}, {"pady", 10}});
        pump(80);
    }
    // Types into whatever window has the keyboard focus.
    void type(const std::string& focus_window, const std::string& keysyms) {
        // Tk sends key events to the focus window whatever window they were generated on. The
        // focus is therefore forced, and update lets the change take effect before the first key.
        tk::call({"focus", "-force", focus_window});
        tk::call({"update"});
        // Each character is used as its own keysym name. That holds for letters and digits, but
        // punctuation has names such as "period", so texts with dots go in through insert().
        for (char c : keysyms) tk::call({"event", "generate", focus_window, "<KeyPress>", "-keysym", std::string(1, c)});
        tk::call({"update"});
    }
    // The window that takes the keys of a kit widget.
    std::string focused_entry(ui::Widget& w) {
        // Parking the focus on top first means the answer below comes from focus_set() and not
        // from an earlier test step.
        tk::call({"focus", "-force", top});
        w.focus_set();
        tk::call({"update"});
        // Tk names the window that holds the focus after focus_set(), which may be a part inside
        // the widget and not w.path() itself. That is the window to send keys to.
        return tk::call({"focus"});
    }
};

TEST_F(Inputs, FieldsGrowWithAFontSetLater) {
    ui::Entry e(top, {{"font", {"Consolas", 10}}});
    ui::ComboBox c(top, {{"values", ui::StringList{"x1", "x2"}}, {"font", {"Consolas", 10}}});
    show(e);
    show(c);
    // Both heights are taken after layout with the size 10 font, so the later growth can only come
    // from the configure() calls.
    const int entry_before = e.winfo_reqheight(), combo_before = c.winfo_reqheight();
    e.configure({{"font", {"Consolas", 40}}});
    c.configure({{"font", {"Consolas", 40}}});
    pump(50);
    // Growing is not enough: the entry must ask for at least one full line of the new font, or the
    // text would be cut off.
    EXPECT_GE(e.winfo_reqheight(), ui::Font("Consolas", 40).linespace());
    EXPECT_GT(e.winfo_reqheight(), entry_before);
    EXPECT_GT(c.winfo_reqheight(), combo_before);
}

TEST_F(Inputs, EntryHidesItsPlaceholderAndKeepsTextWhileDisabled) {
    ui::Entry e(top, {{"placeholder_text", "192.168.4.1"}, {"width", 200}});
    show(e);
    EXPECT_EQ(e.get(), "");
    EXPECT_EQ(e.cget("placeholder_text").str(), "192.168.4.1");
    std::string inner = focused_entry(e);
    type(inner, "abc");
    EXPECT_EQ(e.get(), "abc");
    // Deleting everything leaves "" and not the placeholder, although the placeholder option is
    // still set.
    e.erase(0, "end");
    EXPECT_EQ(e.get(), "");
    e.insert(0, "127.0.0.7");
    e.insert("end", "!");
    EXPECT_EQ(e.get(), "127.0.0.7!");
    e.erase("end");  // one character (nothing at "end")
    e.erase(9);
    EXPECT_EQ(e.get(), "127.0.0.7");

    // The state is read back and later restored, which also shows that a value from cget() can be
    // given to configure() unchanged.
    std::string saved = e.cget("state").str();
    e.configure({{"state", "disabled"}});
    // Disabled refuses text from code as well as from keys, so a caller has to enable the entry
    // before it can change the text.
    e.insert(0, "typed while disabled ");
    type(inner, "zz");
    EXPECT_EQ(e.get(), "127.0.0.7");
    e.configure({{"state", saved}});
    e.insert("end", "9");
    EXPECT_EQ(e.get(), "127.0.0.79");

    ui::Entry secret(top, {{"show", "*"}});
    show(secret);
    // The show option masks only what is drawn; get() still returns the real characters.
    secret.insert(0, "hunter2");
    EXPECT_EQ(secret.get(), "hunter2");
}

TEST_F(Inputs, AnEntrysWatcherSeesEveryChangeButNeverThePlaceholder) {
    ui::Entry e(top, {{"placeholder_text", "192.168.4.1"}, {"width", 200}});
    show(e);
    std::vector<std::string> seen;
    e.on_text_change([&](const std::string& text) { seen.push_back(text); });
    const std::string inner = focused_entry(e);
    type(inner, "ab");
    e.insert("end", "c");
    // The entry is emptied while it has the focus, so the watcher must report "" here. Losing the
    // focus afterwards puts the placeholder on screen, which is no change of text.
    e.erase(0, "end");
    tk::call({"focus", top});  // the placeholder comes back
    pump();
    // This insert happens while the placeholder is showing. A last report of exactly "x" proves
    // the placeholder was taken away first and not joined to the new text.
    e.insert(0, "x");
    // Fatal on purpose: back() on an empty vector is undefined.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), "x");
    for (const std::string& text : seen) EXPECT_NE(text, "192.168.4.1");
    // Only the presence of these texts is checked, so extra or repeated reports between them would
    // still pass.
    EXPECT_NE(std::find(seen.begin(), seen.end(), "ab"), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), "abc"), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), ""), seen.end());
}

TEST_F(Inputs, ComboBoxTakesTypedTextAndReportsPicksThroughItsCommand) {
    ui::StringVar speed("x1");
    std::vector<std::string> picked;
    ui::ComboBox c(top, {{"values", {"x1", "x2", "x4", "x8"}},
                         {"variable", speed},
                         {"width", 100},
                         {"command", [&](const std::string& choice) { picked.push_back(choice); }}});
    show(c);
    EXPECT_EQ(c.get(), "x1");

    // Typing goes into the variable without the command.
    std::string inner = focused_entry(c);
    // Clears the inner entry with Tk's own delete, so that the typed text replaces "x1" and is not
    // added to it.
    tk::call({inner, "delete", 0, "end"});
    type(inner, "x512");
    EXPECT_EQ(speed.get(), "x512");
    EXPECT_TRUE(picked.empty());

    // A click on the arrow opens the list; a pick writes the variable and runs the command.
    click(c.path(), c.winfo_width() - 6, c.winfo_height() / 2);
    std::string menu;
    // The list is a Tk menu among the widget's direct children, so it is found by its window class
    // and not by a fixed name.
    for (const auto& kid : tk::split_list(tk::call({"winfo", "children", c.path()})))
        if (tk::call({"winfo", "class", kid}) == "Menu") menu = kid;
    ASSERT_FALSE(menu.empty());
    EXPECT_EQ(tk::call({menu, "entrycget", 3, "-label"}), "x8");
    // Menu entries count from 0, so index 2 of x1, x2, x4, x8 is "x4".
    tk::call({menu, "invoke", 2});
    // Invoking an entry from a script does not close the menu. It is unposted and its grab
    // released by hand, so that it can't catch the events of later steps.
    tk::call({menu, "unpost"});
    tk::try_call({"grab", "release", menu});
    EXPECT_EQ(c.get(), "x4");
    EXPECT_EQ(speed.get(), "x4");
    EXPECT_EQ(picked, (std::vector<std::string>{"x4"}));

    // set() takes any text and runs nothing; new values show on the next opening.
    c.set("3 Days");
    EXPECT_EQ(c.get(), "3 Days");
    c.configure({{"values", {"a", "b"}}});
    c.open_dropdown();
    // Two values give a last index of 1. The path found earlier still works, so reopening fills
    // the same menu again and does not create another.
    EXPECT_EQ(tk::call({menu, "index", "end"}), "1");
    tk::call({menu, "unpost"});
    tk::try_call({"grab", "release", menu});
    // Still the one pick of "x4": neither set(), the new values nor opening the list ran the
    // command.
    EXPECT_EQ(picked.size(), 1u);
}

TEST_F(Inputs, AReadOnlyComboBoxTakesOnlyPicks) {
    ui::StringVar speed("x1");
    std::vector<std::string> picked;
    ui::ComboBox c(top, {{"values", {"x1", "x8"}},
                         {"variable", speed},
                         {"state", "readonly"},
                         {"width", 100},
                         {"command", [&](const std::string& choice) { picked.push_back(choice); }}});
    show(c);
    const std::string inner = focused_entry(c);
    // BackSpace is sent on its own because type() can only send keys named by a single character.
    // A read-only field must refuse deleting as well as adding.
    tk::call({"event", "generate", inner, "<KeyPress>", "-keysym", "BackSpace"});
    type(inner, "x512");
    EXPECT_EQ(speed.get(), "x1") << "typing changes nothing";

    // A click on the field itself opens the list; a pick and set() still write the text.
    click(inner, 5, 5);
    std::string menu;
    for (const auto& kid : tk::split_list(tk::call({"winfo", "children", c.path()})))
        if (tk::call({"winfo", "class", kid}) == "Menu") menu = kid;
    ASSERT_FALSE(menu.empty());
    tk::call({menu, "invoke", 1});
    tk::call({menu, "unpost"});
    tk::try_call({"grab", "release", menu});
    EXPECT_EQ(speed.get(), "x8");
    EXPECT_EQ(picked, (std::vector<std::string>{"x8"}));
    c.set("x1");
    EXPECT_EQ(c.get(), "x1");
}

TEST_F(Inputs, CheckBoxAndRadioGroupReportTheirValues) {
    ui::BooleanVar fading(false);
    ui::CheckBox cb(top, {{"text", "🌓 Smooth Fading (5s)"}, {"variable", fading}, {"fg_color", "#00CC66"}});
    show(cb);
    click(cb.path());
    EXPECT_TRUE(cb.get());
    EXPECT_TRUE(fading.get());
    EXPECT_EQ(cb.cget("variable").variable(), fading);
    EXPECT_NE(cb.kind().find("CheckBox"), std::string::npos);
    click(cb.path());
    EXPECT_FALSE(fading.get());
    // The link works both ways: clicks wrote the variable above, and here a write to the variable
    // changes the box.
    fading.set(true);
    EXPECT_TRUE(cb.get());

    ui::StringVar group("");
    std::vector<std::string> clicks;
    // The command copies value, since the parameter is gone once radio() returns, but refers to
    // group and clicks, which live until the test ends.
    auto radio = [&](const std::string& value, const std::string& state = "normal") {
        ui::RadioButton r(top, {{"text", "mode " + value + "\nsecond line"},
                                {"value", value},
                                {"variable", group},
                                {"state", state},
                                {"command", [&, value] { clicks.push_back(value); }}});
        show(r);
        return r;
    };
    ui::RadioButton a = radio("a"), b = radio("b"), twin = radio("b"), off = radio("c", "disabled");
    click(b.path());
    EXPECT_EQ(group.get(), "b");
    EXPECT_TRUE(b.selected());
    EXPECT_TRUE(twin.selected());  // buttons sharing a value are all selected
    EXPECT_FALSE(a.selected());
    click(b.path());  // already selected: the command still runs
    EXPECT_EQ(clicks, (std::vector<std::string>{"b", "b"}));

    group.set("a");  // from code: selection follows, no command
    EXPECT_TRUE(a.selected());
    EXPECT_FALSE(b.selected());
    EXPECT_EQ(clicks.size(), 2u);

    // A disabled button refuses both the user's click and select() from code, so the group keeps
    // "a" and no command runs.
    click(off.path());
    off.select();
    EXPECT_EQ(group.get(), "a");
    EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(Inputs, SliderSnapsToStepsAndGivesUserMovesToItsCommand) {
    std::vector<double> moves;
    ui::Slider s(top, {{"from", 0}, {"to", 100}, {"number_of_steps", 20}, {"width", 200}, {"height", 16}});
    show(s);
    // Twenty steps over 0 to 100 are 5 apart: 42 / 5 = 8.4 goes to step 8, which is 40, and 43 / 5
    // = 8.6 to step 9, which is 45. 500 is held at the upper end.
    s.set(42);
    EXPECT_DOUBLE_EQ(s.get(), 40.0);
    s.set(43);
    EXPECT_DOUBLE_EQ(s.get(), 45.0);
    s.set(500);
    EXPECT_DOUBLE_EQ(s.get(), 100.0);
    // The command may be given after set(); set() never runs it.
    s.configure({{"command", [&](double v) { moves.push_back(v); }}});
    s.set(10);
    EXPECT_TRUE(moves.empty());

    // A press alone already moves the slider, here from 10 to 0. In a width of 200, x = 100 is the
    // middle and gives 50, and x = 400 lies past the end and gives 100.
    tk::call({"event", "generate", s.path(), "<ButtonPress-1>", "-x", 7, "-y", 8});
    // State 256 is the X mask for a held first button, as a real drag would report it.
    tk::call({"event", "generate", s.path(), "<B1-Motion>", "-x", 100, "-y", 8, "-state", 256});
    tk::call({"event", "generate", s.path(), "<B1-Motion>", "-x", 400, "-y", 8, "-state", 256});
    tk::call({"event", "generate", s.path(), "<ButtonRelease-1>", "-x", 400, "-y", 8});
    // One call for the press and one for each motion. The release at the last position adds none.
    ASSERT_EQ(moves.size(), 3u);
    EXPECT_DOUBLE_EQ(moves[0], 0.0);
    EXPECT_DOUBLE_EQ(moves[1], 50.0);
    EXPECT_DOUBLE_EQ(moves[2], 100.0);
    EXPECT_DOUBLE_EQ(s.get(), 100.0);

    s.configure({{"state", "disabled"}});
    tk::call({"event", "generate", s.path(), "<ButtonPress-1>", "-x", 7, "-y", 8});
    EXPECT_EQ(moves.size(), 3u);
}

TEST_F(Inputs, ProgressBarKeepsLargeValuesAndDrawsThemFull) {
    ui::ProgressBar p(top, {{"width", 300}, {"height", 18}, {"fg_color", "#11131C"}, {"progress_color", "#00CC66"}});
    show(p);
    // A plain Widget built from the path alone still knows its kind, so the type does not depend
    // on the C++ object that created it.
    EXPECT_TRUE(ui::Widget(p.path()).is<ui::ProgressBar>());
    // The value is kept as given, and only the drawing stops at full: x = 290 of 300 has the
    // progress colour.
    p.set(1.7);
    EXPECT_DOUBLE_EQ(p.get(), 1.7);
    EXPECT_EQ(screen_pixel(p.path(), 290, 9), "#00CC66");
    // Half of 300 is 150, so x = 100 lies in the filled part and x = 200 in the empty one.
    p.set(0.5);
    EXPECT_EQ(screen_pixel(p.path(), 100, 9), "#00CC66");
    EXPECT_EQ(screen_pixel(p.path(), 200, 9), "#11131C");
    p.configure({{"progress_color", "#3399FF"}});
    EXPECT_EQ(screen_pixel(p.path(), 100, 9), "#3399FF");
    p.set(0);
    EXPECT_EQ(screen_pixel(p.path(), 100, 9), "#11131C");
}

TEST_F(Inputs, TextBoxIsReadOnlyWhenDisabledAndABreakingPasteHandlerStopsThePaste) {
    ui::TextBox log(top, {{"height", 100}});
    show(log);
    log.tag_config("err", {{"foreground", "#FF4444"}});
    log.insert("end", "first\n");
    log.insert("end", "second ❌\n", "err");
    // Tk's text widget keeps a newline of its own at the end, which is why one more "\n" follows
    // the inserted text.
    EXPECT_EQ(log.get("1.0", "end"), "first\nsecond ❌\n\n");
    log.configure({{"state", "disabled"}});
    log.insert("end", "refused");
    EXPECT_EQ(log.get("1.0", "end"), "first\nsecond ❌\n\n");
    log.configure({{"state", "normal"}});
    log.erase("1.0", "2.0");
    EXPECT_EQ(log.get("1.0", "end"), "second ❌\n\n");
    log.see("end");
    // The foreground option was accepted above; a background for a tag is refused with an error.
    EXPECT_THROW(log.tag_config("x", {{"background", "#000000"}}), ui::Error);

    tk::call({"clipboard", "clear"});
    tk::call({"clipboard", "append", "PASTED"});
    int focused = 0;
    ui::TextBox guarded(top, {{"height", 50}});
    show(guarded);
    guarded.bind("<FocusIn>", [&] { ++focused; });
    guarded.bind("<Control-v>", [] { return "break"; });
    std::string inner = focused_entry(guarded);
    tk::call({"focus", "-force", inner});
    pump(30);
    EXPECT_GE(focused, 1);
    tk::call({"event", "generate", inner, "<Control-v>"});
    // The handler's "break" kept Tk's own paste from running, so only the widget's final newline
    // is left.
    EXPECT_EQ(guarded.get("1.0", "end"), "\n");

    // The counter-check: the same key and clipboard without a handler do paste, so the empty
    // result above is due to "break" and not to a lost event.
    ui::TextBox plain(top, {{"height", 50}});
    show(plain);
    std::string plain_inner = focused_entry(plain);
    tk::call({"focus", "-force", plain_inner});
    tk::call({"event", "generate", plain_inner, "<Control-v>"});
    EXPECT_EQ(plain.get("1.0", "end"), "PASTED\n");
}

}  // namespace
