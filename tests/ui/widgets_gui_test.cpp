// Common widget behaviour: clicks, hover, bindings, options, texts, walks and lifetime.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/tk_fixture.h"
#include "tk/interp.h"
#include "ui/kit.h"
#include "ui/screen_probe.h"

using namespace korvelt;
using korvelt::testing::click;
using korvelt::testing::screen_pixel;
using korvelt::testing::TkTest;

namespace {

// Checks what the kit's widgets have in common, using generated events for the user's side and
// real screen pixels for the drawing. The tests read the result from counters, lists of seen
// events, options read back through cget() or single pixels. Widgets are laid out before they are
// clicked or probed. A C++ widget object and the Tk window behind it have separate lives here:
// several tests keep using an object after its window is gone and expect a clear error. One test
// also counts the Tcl commands behind the callbacks, to show that they leave with their widgets.
class Kit : public TkTest {
protected:
    void SetUp() override {
        // The base setup has to come first, because the next line already configures top.
        TkTest::SetUp();
        tk::call({top, "configure", "-background", "#102030"});
    }
    void show(ui::Widget& w) {
        w.pack({{"padx", 10}, {"pady", 10}});
        pump(80);
    }
    static int kit_commands() {
        // Counts the Tcl commands whose names match the kit's callback pattern. Compared before
        // and after a widget's life, the number shows whether callbacks were left behind.
        return static_cast<int>(tk::split_list(tk::call({"info", "commands", "::korvelt::cb*"})).size());
    }
};

TEST_F(Kit, ClickRunsTheCommandOnceAndNeverWhileDisabled) {
    int clicks = 0;
    ui::Button b(top, {{"text", "Go"}, {"command", [&] { ++clicks; }}});
    show(b);
    click(b.path());
    EXPECT_EQ(clicks, 1);

    b.configure({{"state", "disabled"}});
    click(b.path());
    // Disabled also blocks invoke() from code, so the count stays at 1 after both attempts.
    b.invoke();
    EXPECT_EQ(clicks, 1);

    // The command is kept while disabled and works again.
    b.configure({{"state", "normal"}});
    click(b.path());
    EXPECT_EQ(clicks, 2);

    // A release outside the button is no click.
    tk::call({"event", "generate", b.path(), "<ButtonPress-1>", "-x", 5, "-y", 5});
    // Press and release go to the same widget, but x = 500 is past its right edge. The kit has to
    // compare the release position with the button's size before it runs the command.
    tk::call({"event", "generate", b.path(), "<ButtonRelease-1>", "-x", 500, "-y", 5});
    EXPECT_EQ(clicks, 2);
}

TEST_F(Kit, HoverShowsTheHoverColourAndLeavingRestoresTheFill) {
    // The text is empty so that the probed pixel shows the fill and never part of a letter.
    ui::Button b(top, {{"text", ""}, {"fg_color", "#204080"}, {"hover_color", "#E05010"}, {"width", 80}});
    show(b);
    EXPECT_EQ(screen_pixel(b.path(), 40, 14), "#204080");
    tk::call({"event", "generate", b.path(), "<Enter>"});
    EXPECT_EQ(screen_pixel(b.path(), 40, 14), "#E05010");
    // Restyled under the pointer: the new hover colour shows at once.
    b.configure({{"hover_color", "#10A040"}});
    EXPECT_EQ(screen_pixel(b.path(), 40, 14), "#10A040");
    // The fill must come back as #204080, not as the old or new hover colour, so restyling during
    // a hover may not overwrite the normal fill.
    tk::call({"event", "generate", b.path(), "<Leave>"});
    EXPECT_EQ(screen_pixel(b.path(), 40, 14), "#204080");

    // Disabled buttons show no hover fill.
    b.configure({{"state", "disabled"}});
    tk::call({"event", "generate", b.path(), "<Enter>"});
    EXPECT_EQ(screen_pixel(b.path(), 40, 14), "#204080");
}

TEST_F(Kit, CornersShowTheMastersFillAndABorderStaysInside) {
    ui::Frame f(top, {{"fg_color", "#305070"}, {"width", 120}, {"height", 60}});
    f.pack();
    f.pack_propagate(false);
    ui::Button b(f, {{"text", ""}, {"width", 60}, {"height", 30}, {"corner_radius", 10}, {"fg_color", "#FFFFFF"},
                     {"border_width", 2}, {"border_color", "#FF0000"}});
    b.place({{"x", 10}, {"y", 10}});
    pump(80);
    EXPECT_EQ(screen_pixel(b.path(), 0, 0), "#305070");    // outside the rounded corner
    EXPECT_EQ(screen_pixel(b.path(), 30, 0), "#FF0000");   // border along the top edge
    EXPECT_EQ(screen_pixel(b.path(), 30, 15), "#FFFFFF");  // fill
    // The border takes its room from the inside: the requested width stays at the given 60 and
    // does not become 64.
    EXPECT_EQ(b.winfo_reqwidth(), 60);
    // A wider border is drawn inside the same size.
    b.configure({{"border_width", 1}});
    EXPECT_EQ(b.winfo_reqwidth(), 60);
    // With a border of 1 only row 0 is red, so row 1 already shows the fill.
    EXPECT_EQ(screen_pixel(b.path(), 30, 1), "#FFFFFF");
}

TEST_F(Kit, BindingsAddBesideTheKitsHandlingAndBreakStopsLaterOnes) {
    int clicks = 0;
    std::vector<std::string> seen;
    ui::Button b(top, {{"text", "x"}, {"fg_color", "#204080"}, {"hover_color", "#E05010"},
                       {"command", [&] { ++clicks; }}});
    show(b);
    // Handlers may take the event or nothing, and both forms can sit on the same sequence. They
    // run in the order they were added.
    b.bind("<Enter>", [&](const ui::Event& e) { seen.push_back("first " + std::to_string(e.x_root)); });
    b.bind("<Enter>", [&] { seen.push_back("second"); });
    b.bind("<ButtonRelease-1>", [&] { seen.push_back("release"); });
    tk::call({"event", "generate", b.path(), "<Enter>", "-rootx", 123, "-rooty", 45});
    EXPECT_EQ(seen, (std::vector<std::string>{"first 123", "second"}));
    EXPECT_EQ(screen_pixel(b.path(), 20, 14), "#E05010");  // the kit's hover ran too
    click(b.path());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(seen.back(), "release");

    seen.clear();
    // Returning "break" ends the chain, so the handler added after this one never sees the click.
    b.bind("<Button-3>", [&] {
        seen.push_back("stop");
        return "break";
    });
    b.bind("<Button-3>", [&] { seen.push_back("later"); });
    tk::call({"event", "generate", b.path(), "<Button-3>", "-x", 3, "-y", 3});
    EXPECT_EQ(seen, (std::vector<std::string>{"stop"}));

    // Disabled widgets still deliver crossings (their tooltips show).
    b.configure({{"state", "disabled"}});
    seen.clear();
    tk::call({"event", "generate", b.path(), "<Enter>"});
    // Both Enter handlers from above ran, so disabling the button stops its command but not its
    // bindings.
    EXPECT_EQ(seen.size(), 2u);

    // Unbinding drops both added handlers of this event at once, not just the latest.
    b.unbind("<Enter>");
    seen.clear();
    tk::call({"event", "generate", b.path(), "<Enter>"});
    EXPECT_TRUE(seen.empty());
}

TEST_F(Kit, FrameCrossingsIntoChildrenAreNotLeavingTheFrame) {
    ui::Frame f(top, {{"width", 200}, {"height", 100}});
    show(f);
    ui::Label l(f, {{"text", "inside"}});
    l.pack({{"pady", 20}});
    pump(50);
    std::vector<std::string> seen;
    f.bind("<Enter>", [&] { seen.push_back("enter"); });
    f.bind("<Leave>", [&] { seen.push_back("leave"); });
    // X marks a crossing between a window and its own child as NotifyInferior. The pointer is
    // still within the frame then, so only the first and last of these four events may reach the
    // handlers.
    tk::call({"event", "generate", f.path(), "<Enter>", "-detail", "NotifyAncestor"});
    tk::call({"event", "generate", f.path(), "<Leave>", "-detail", "NotifyInferior"});
    tk::call({"event", "generate", f.path(), "<Enter>", "-detail", "NotifyInferior"});
    tk::call({"event", "generate", f.path(), "<Leave>", "-detail", "NotifyAncestor"});
    EXPECT_EQ(seen, (std::vector<std::string>{"enter", "leave"}));
}

TEST_F(Kit, HostileTextsShowAsTypedAndRunNothing) {
    // Holds what Tcl would act on if the text were ever evaluated: a bracketed command, a
    // variable, an open brace, a percent field and a separator, plus a four-byte UTF-8 character.
    const std::string text = "[exec touch x] $HOME { %x ; \xF0\x9F\x92\xBE";
    // A file left by an earlier run would make the last check fail, so it is removed first. If it
    // exists at the end, the bracketed command was run.
    std::filesystem::remove("x");
    ui::Button b(top, {{"text", text}, {"command", [] {}}});
    ui::Label l(top, {{"text", text}});
    ui::Entry e(top, {{"placeholder_text", text}});
    ui::ComboBox c(top, {{"values", {text, "plain"}}});
    for (ui::Widget* w : std::vector<ui::Widget*>{&b, &l, &e, &c}) w->pack();
    pump(50);
    EXPECT_EQ(b.cget("text").str(), text);
    EXPECT_EQ(l.cget("text").str(), text);
    EXPECT_EQ(e.get(), "");  // the placeholder is never the text
    e.insert(0, text);
    EXPECT_EQ(e.get(), text);
    c.set(text);
    EXPECT_EQ(c.get(), text);
    // Changing the text later is a second way into Tk besides creation, so it is tried with the
    // same characters.
    b.configure({{"text", text + text}});
    EXPECT_EQ(b.cget("text").str(), text + text);
    EXPECT_FALSE(std::filesystem::exists("x"));
}

TEST_F(Kit, OptionsChangedAtRunTimeReadBackAndBadOnesChangeNothing) {
    ui::Button b(top, {{"text", "▶ PLAY"}, {"width", 80}, {"font", {"Consolas", 11, "bold"}}});
    show(b);
    b.configure({{"text", "⏸ PAUSE"}, {"fg_color", "#3A3A60"}, {"text_color", "#FFBB22"}, {"width", 90},
                 {"border_width", 2}, {"corner_radius", 4}});
    EXPECT_EQ(b.cget("text").str(), "⏸ PAUSE");
    EXPECT_EQ(b.cget("fg_color").str(), "#3A3A60");
    EXPECT_EQ(b.cget("width").integer(), 90);
    EXPECT_EQ(b.cget("font").font(), ui::Font("Consolas", 11, "bold"));
    EXPECT_FALSE(b.cget("hover_color").str().empty());  // computed from the fill when not given

    EXPECT_THROW(b.configure({{"no_such_option", 1}}), ui::Error);
    EXPECT_THROW(b.cget("no_such_option"), ui::Error);
    // The call is all or nothing: the text comes first and is valid, yet it must not stay changed
    // when the colour after it is refused.
    EXPECT_THROW(b.configure({{"text", "kept?"}, {"fg_color", "not-a-colour"}}), tk::TclError);
    EXPECT_EQ(b.cget("text").str(), "⏸ PAUSE");
    EXPECT_EQ(b.cget("fg_color").str(), "#3A3A60");

    // Text that does not fit grows the widget past its requested width.
    b.configure({{"text", "a much longer caption than ninety pixels"}});
    pump(30);
    // The width option is a minimum, not a limit: 90 gives way to a longer caption.
    EXPECT_GT(b.winfo_reqwidth(), 90);
}

TEST_F(Kit, TreeWalksSeeChildrenInCreationOrderWithKindsButNoInternalParts) {
    ui::Frame f(top);
    show(f);
    ui::Label a(f, {{"text", "a"}});
    ui::Entry e(f);
    ui::Button b(f, {{"text", "b"}});
    ui::ScrollableFrame s(f);
    // A canvas made directly with Tk and not by the kit. It must still show up in the walk as the
    // fifth child, with a kind of its own.
    std::string plain = f.child_path("canvas");
    tk::call({"canvas", plain});
    a.pack(), e.pack(), b.pack(), s.pack();
    // Tk lists children in stacking order, which lift() changes. Raising two of them proves that
    // winfo_children() goes by creation instead.
    b.lift();
    a.lift();
    auto kids = f.winfo_children();
    ASSERT_EQ(kids.size(), 5u);
    EXPECT_EQ(kids[0], a);
    EXPECT_EQ(kids[1], e);
    EXPECT_EQ(kids[2], b);
    EXPECT_EQ(kids[3], s);
    EXPECT_EQ(kids[4].kind(), "tk.Canvas");
    EXPECT_TRUE(kids[1].is<ui::Entry>());
    EXPECT_EQ(kids[1].as<ui::Entry>().cget("placeholder_text").str(), "");
    EXPECT_EQ(kids[2].cget("text").str(), "b");
    EXPECT_THROW(f.cget("text"), ui::Error);
    // as<>() checks the kind, so a button can't be handled as an entry by mistake.
    EXPECT_THROW(kids[2].as<ui::Entry>(), ui::Error);
    // A scrollable frame is built from inner windows, but a walk must show only what the user put
    // in, which is nothing yet.
    EXPECT_TRUE(s.winfo_children().empty());
    EXPECT_EQ(b.master(), f);
    EXPECT_EQ(b.winfo_toplevel().path(), top);
    ui::Label inside(s, {{"text", "in"}});
    // The label names s as its master even if its window sits deeper inside, so walking up agrees
    // with walking down.
    EXPECT_EQ(inside.master(), s);
}

TEST_F(Kit, AButtonMayDestroyItselfInItsCommand) {
    ui::Frame holder(top);
    show(holder);
    int ran = 0;
    // Declared empty first, so that the command can refer to b before the button exists. By the
    // time of the click b holds the real one.
    ui::Button b;
    b = ui::Button(holder, {{"text", "rebuild"}, {"command", [&] {
                                ++ran;
                                b.destroy();
                            }}});
    b.pack();
    pump(30);
    ::testing::internal::CaptureStderr();
    // The command destroys the button in the middle of its own click, so whatever the kit does
    // after the command meets a missing window. Any error from that would show up in the captured
    // stderr.
    click(b.path());
    pump(30);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(b.winfo_exists());
}

TEST_F(Kit, GoneWidgetsThrowClearErrorsAndTheirCallbacksAndTimersGoWithThem) {
    ui::Frame(top).destroy();  // the kit's own shared handlers exist from the first widget on
    int before = kit_commands();
    bool fired = false;
    {
        ui::Frame f(top);
        show(f);
        for (int i = 0; i < 20; ++i) {
            ui::Button b(f, {{"text", "x"}, {"command", [] {}}});
            // Each round adds a command and two bindings, so twenty buttons that failed to clean
            // up would clearly raise the count checked at the end.
            b.bind("<Enter>", [] {});
            b.bind("<Button-3>", [] {});
        }
        ui::Entry e(f);
        e.bind("<Return>", [] {});
        f.after(30, [&] { fired = true; });
        // Destroying the frame takes its children along, so e is gone too although its own
        // destroy() was never called. The timer set just above must be cancelled with it.
        f.destroy();
        EXPECT_FALSE(f.winfo_exists());
        EXPECT_THROW(f.configure({{"fg_color", "#000000"}}), ui::Error);
        EXPECT_THROW(e.get(), ui::Error);
        EXPECT_THROW(e.pack(), ui::Error);
        f.destroy();  // twice is fine
    }
    // Waits well past the timer's 30, so a timer that was not cancelled would have fired by now.
    pump(80);
    EXPECT_FALSE(fired);
    EXPECT_EQ(kit_commands(), before);
    // A default-made object has no window, and it behaves like a destroyed one: using it throws,
    // while asking whether it exists is allowed.
    ui::Button empty;
    EXPECT_THROW(empty.configure({{"text", "x"}}), ui::Error);
    EXPECT_FALSE(empty.winfo_exists());
}

TEST_F(Kit, TransparentWidgetsFollowTheirMastersFill) {
    ui::Frame outer(top, {{"fg_color", "#203040"}, {"width", 200}, {"height", 90}, {"corner_radius", 0}});
    show(outer);
    outer.pack_propagate(false);
    // A transparent frame between outer and the label makes the colour pass through two levels, so
    // a lookup that stops at the direct master would fail.
    ui::Frame inner(outer, {{"fg_color", "transparent"}, {"corner_radius", 0}, {"width", 180}, {"height", 70}});
    inner.pack({{"padx", 10}, {"pady", 10}});
    inner.pack_propagate(false);
    ui::Label l(inner, {{"text", "row"}, {"width", 120}});
    l.pack({{"pady", 10}});
    ui::RadioButton r(inner, {{"text", "pick"}});
    r.pack();
    pump(50);
    EXPECT_EQ(screen_pixel(l.path(), 2, 2), "#203040");
    // Only outer is changed, so it has to make every transparent widget below it repaint, down to
    // the label and the radio button.
    outer.configure({{"fg_color", "#AA2200"}});
    EXPECT_EQ(screen_pixel(l.path(), 2, 2), "#AA2200");
    EXPECT_EQ(screen_pixel(r.path(), r.winfo_width() - 2, 2), "#AA2200");
    EXPECT_EQ(screen_pixel(inner.path(), 1, 1), "#AA2200");
}

TEST_F(Kit, FontsMapMissingFamiliesAndAreShared) {
    ui::Font a("Consolas", 10), b("Consolas", 10), bold("Consolas", 10, "bold");
    // Equal family, size and style give one Tk font under one name; a different style needs its
    // own.
    EXPECT_EQ(a.name(), b.name());
    EXPECT_NE(a.name(), bold.name());
    EXPECT_EQ(a.family(), "Consolas");
    std::string actual = tk::call({"font", "actual", a.name(), "-family"});
    // family() reports what was asked for, while Tk reports what it really uses. The two differ
    // when the family is missing and a monospaced one stands in, so code that compares fonts
    // should use the requested name.
    EXPECT_NE(actual.find("Mono"), std::string::npos) << actual;
    // Monospace: spaces align columns.
    EXPECT_EQ(a.measure("iiii"), a.measure("MMMM"));
    // Tk reads a negative font size as pixels and a positive one as points, which would change
    // with the screen's resolution.
    EXPECT_EQ(tk::call({"font", "configure", a.name(), "-size"}), "-10");  // sizes are pixels
    EXPECT_GT(ui::Font(12).measure("💾"), 0);
    EXPECT_EQ(ui::Font(12, "bold").family(), ui::Font::DEFAULT_FAMILY);
}

}  // namespace
