/*
 * Tests the modal boxes, which hold their caller until a button is pressed or the window is
 * closed. Since the test is held too, it first registers a handler with when_box_opens, then calls
 * the box function, and the handler inspects and closes the box from inside the event loop.
 * Besides the answers, the tests follow the grab, which a box takes while open and hands back to
 * an earlier holder that still exists. The default parent is shared by all calls, so the fixture
 * sets it before a test and clears it afterwards.
 */
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "support/dialog_driver.h"
#include "dialogs/box_style.h"
#include "dialogs/messagebox.h"
#include "support/tk_fixture.h"
#include "tk/operation.h"
#include "ui/frame.h"

using namespace korvelt;
using namespace korvelt::testing;
using dialogs::askyesno;

namespace {

class MessageBoxTest : public TkTest {
protected:
    void SetUp() override {
        TkTest::SetUp();
        parent = ui::Widget(top);
        dialogs::set_messagebox_parent(parent);
    }
    void TearDown() override {
        // The default parent is global, so it is cleared before the base class takes its windows
        // down and no later test inherits it.
        dialogs::set_messagebox_parent({});
        TkTest::TearDown();
    }
    ui::Widget parent;
};

enum class Close { YES, NO, WM_DELETE };

TEST_F(MessageBoxTest, AskYesNoIsTrueOnlyForYesWhileTimersKeepRunning) {
    for (auto [close, expected] : {std::pair{Close::YES, true}, {Close::NO, false}, {Close::WM_DELETE, false}}) {
        int ticks = 0;
        // Re-arms itself every 10 ms for as long as events are handled, so a box that blocked the
        // event loop would stop the count.
        std::function<void()> tick = [&] {
            ++ticks;
            tk::after(10, tick);
        };
        tk::TimerId first = tk::after(10, tick);
        bool seen = false;
        std::string grab;
        when_box_opens(
            parent,
            [&, close = close](ui::Toplevel box) {
                grab = tk::call({"grab", "current"});
                // The wait lets ticks pile up while the box is open. box and close are copied
                // because the outer handler has returned by the time this runs, while the test's
                // own variables are still alive inside askyesno.
                tk::after(150, [&, box, close] {
                    ticks = -ticks;  // marks the moment of closing; counting goes on below zero
                    if (close == Close::YES) find_button(box, "YES").invoke();
                    if (close == Close::NO) find_button(box, "NO").invoke();
                    if (close == Close::WM_DELETE) send_wm_delete(box);
                });
            },
            &seen);
        const bool answer = askyesno("Overwrite?", "Replace the saved profile?");
        EXPECT_TRUE(seen);
        EXPECT_EQ(answer, expected) << static_cast<int>(close);
        // Fourteen ticks become -14 at the moment of closing, and one more on the way out makes
        // -13, which still passes. Five or fewer ticks before closing fail.
        EXPECT_LT(ticks, -5) << "timers stopped while the box was open";
        EXPECT_TRUE(find_box(parent).is_null() || !find_box(parent).winfo_exists());
        // The grab must be on a widget below the window .t. With no grab the string would be empty
        // and fail too.
        EXPECT_NE(grab.find(".t."), std::string::npos) << "grab on " << grab;
        tk::cancel(first);
        ticks = 0;
        pump(30);
        // Ends the chain: a run that is still pending re-arms with this empty function, and the
        // pump lets both fire before tick and ticks go out of scope.
        tick = [] {};
        pump(30);
    }
}

TEST_F(MessageBoxTest, ABoxOverAGrabbedDialogHandsTheGrabBack) {
    when_box_opens(parent, [](ui::Toplevel box) { find_button(box, "OK").invoke(); });
    dialogs::showinfo("Saved", "Profile written.");
    EXPECT_EQ(tk::call({"grab", "current"}), "") << "no grab before, none after";

    ui::Toplevel dialog(parent);
    // Tk refuses a grab on a window that is not yet on screen, so the dialog has to be drawn
    // first.
    tk::call({"update"});
    ASSERT_TRUE(dialog.grab_set());
    bool seen = false;
    when_box_opens(
        dialog,
        [&](ui::Toplevel box) {
            EXPECT_EQ(tk::call({"grab", "current"}), box.path());
            find_button(box, "YES").invoke();
        },
        &seen);
    EXPECT_TRUE(askyesno("Overwrite?", "Replace the saved profile?", dialog));
    EXPECT_TRUE(seen);
    EXPECT_EQ(tk::call({"grab", "current"}), dialog.path());

    // A dialog gone while its box was open is not grabbed again.
    when_box_opens(parent, [&](ui::Toplevel box) {
        dialog.destroy();
        find_button(box, "OK").invoke();
    });
    dialogs::showerror("Gone", "The dialog closed meanwhile.", parent);
    EXPECT_EQ(tk::call({"grab", "current"}), "");
}

TEST_F(MessageBoxTest, ShowFunctionsReturnAfterOk) {
    for (auto show : {&dialogs::showinfo, &dialogs::showwarning, &dialogs::showerror}) {
        std::vector<std::string> buttons;
        when_box_opens(parent, [&](ui::Toplevel box) {
            for (const ui::Widget& w : descendants(box))
                if (w.is<ui::Button>()) buttons.push_back(w.cget("text").str());
            EXPECT_EQ(box.title(), "Saved");
            EXPECT_EQ(tk::call({"wm", "resizable", box.path()}), "0 0");
            EXPECT_EQ(label_texts(box), (std::vector<std::string>{"⚡ Saved", "Profile written."}));
            find_button(box, "OK").invoke();
        });
        // Default arguments do not exist through a function pointer, so the empty parent is passed
        // by hand.
        show("Saved", "Profile written.", {});
        EXPECT_EQ(buttons, std::vector<std::string>{"OK"});
    }
}

// While a long operation runs, waiting for a box's OK would hold the operation's next step:
// a notice is shown and the caller goes on, a question is not asked.
TEST_F(MessageBoxTest, DuringALongOperationANoticeDoesNotWaitAndAQuestionIsNotAsked) {
    ui::Toplevel dialog(parent);
    tk::call({"update"});
    ASSERT_TRUE(dialog.grab_set());
    // Held in a variable until the test ends, so both box calls below fall within the operation.
    const std::optional<tk::Operation> running = tk::begin_operation("The installation");
    const auto start = std::chrono::steady_clock::now();
    dialogs::showerror("Upload Error", "The scripts could not be uploaded.", dialog);
    // Nobody presses OK during the call, so a notice that waited would not come back at all.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    const ui::Toplevel box = find_box(dialog);
    ASSERT_FALSE(box.is_null());
    EXPECT_EQ(tk::call({"grab", "current"}), box.path());
    find_button(box, "OK").invoke();
    EXPECT_EQ(tk::call({"grab", "current"}), dialog.path());  // handed back as the box goes

    bool asked = false;
    // This handler would answer YES, so a question that did open would return true and set the
    // flag.
    when_box_opens(dialog, [&](ui::Toplevel b) {
        asked = true;
        find_button(b, "YES").invoke();
    }, nullptr, 10);
    EXPECT_FALSE(askyesno("Overwrite?", "Replace the saved profile?", dialog));
    // Gives a box that opened late the time to be noticed before the flag is read.
    pump(300);
    EXPECT_FALSE(asked);
}

TEST_F(MessageBoxTest, CentresOverTheParentItIsGiven) {
    // One pixel narrower than a box, so the horizontal offset is -1 / 2 rounded down to -1, and
    // the vertical one is 81 / 2 = 40.
    tk::call({"wm", "geometry", top, "419x301+100+50"});
    tk::call({"update"});
    // Placed away from the window's corner, so centring over the window instead of the panel would
    // give a different position.
    ui::Frame panel(parent, {{"width", 300}, {"height", 120}});
    panel.place({{"x", 61}, {"y", 33}});
    ui::Widget other(tk::call({"toplevel", ".other"}));
    tk::call({"wm", "geometry", ".other", "700x500+900+400"});
    tk::call({"update"});

    struct Case {
        const char* name;
        ui::Widget given;    // passed to the call (null: the default parent)
        ui::Widget centre;   // what the box must be centred over
    };
    for (const Case& c : {Case{"default parent", {}, parent}, Case{"explicit window", other, other},
                          Case{"panel inside a window", panel, panel}}) {
        std::string geometry, expected;
        when_box_opens(c.given.is_null() ? parent : c.given,  // the box is made inside its owner
                       [&](ui::Toplevel box) {
                           // Applies the pending geometry first, otherwise the sizes read below
                           // could be those from before the layout.
                           tk::call({"update", "idletasks"});
                           geometry = std::to_string(box.winfo_width()) + "x" + std::to_string(box.winfo_height()) +
                                      "+" + std::to_string(box.winfo_rootx()) + "+" +
                                      std::to_string(box.winfo_rooty());
                           expected = dialogs::box_geometry(c.centre.winfo_rootx(), c.centre.winfo_rooty(),
                                                            c.centre.winfo_width(), c.centre.winfo_height());
                           find_button(box, "OK").invoke();
                       });
        dialogs::showinfo("Where", "Centred?", c.given);
        // If the handler never ran, both strings would be empty and compare equal, so this check
        // has to come first.
        EXPECT_FALSE(expected.empty()) << c.name;
        EXPECT_EQ(geometry, expected) << c.name;
    }
    tk::call({"destroy", ".other"});
}

TEST_F(MessageBoxTest, LongMessageLeavesTheButtonsInsideTheBox) {
    std::string message;
    // Forty lines need far more room than the box has. The text must give way, not the buttons or
    // the fixed height.
    for (int i = 0; i < 40; ++i) message += "Line " + std::to_string(i) + " of a very long report from the board\n";
    for (bool ask : {false, true}) {
        std::vector<std::string> problems;
        when_box_opens(parent, [&, ask](ui::Toplevel box) {
            tk::call({"update"});
            EXPECT_EQ(box.winfo_height(), dialogs::BOX_HEIGHT);
            for (const char* text : {"OK", "YES", "NO"}) {
                ui::Button b = find_button(box, text);
                // A notice has only OK and a question only YES and NO, so the names that do not
                // apply are skipped.
                if (b.is_null()) continue;
                const int bottom = b.winfo_rooty() + b.winfo_height();
                if (tk::call({"winfo", "ismapped", b.path()}) != "1") problems.push_back(std::string(text) + " unmapped");
                if (b.winfo_height() < 28) problems.push_back(std::string(text) + " squashed");
                // Both values are screen coordinates. The button must end at least 8 pixels above
                // the lower edge of the box.
                if (bottom > box.winfo_rooty() + dialogs::BOX_HEIGHT - 8)
                    problems.push_back(std::string(text) + " below the frame: " + std::to_string(bottom));
            }
            find_button(box, ask ? "NO" : "OK").invoke();
        });
        if (ask)
            askyesno("Report", message);
        else
            dialogs::showinfo("Report", message);
        EXPECT_TRUE(problems.empty()) << ask << ": " << ::testing::PrintToString(problems);
    }
}

TEST_F(MessageBoxTest, TclSpecialTextsShowAsTypedAndRunNothing) {
    ScratchDir dir;
    const auto cwd = std::filesystem::current_path();
    // Had the title or text been run as Tcl, touch would create its file in the current folder.
    // Moving to a scratch folder makes that visible and keeps it out of the source tree. The old
    // folder is restored before the checks.
    std::filesystem::current_path(dir.path());
    const std::string odd = "[exec touch x] $HOME { %x ; 💾";
    std::string title;
    std::vector<std::string> labels;
    when_box_opens(parent, [&](ui::Toplevel box) {
        title = box.title();
        labels = label_texts(box);
        find_button(box, "YES").invoke();
    });
    const bool answer = askyesno(odd, odd);
    std::filesystem::current_path(cwd);
    EXPECT_TRUE(answer);
    EXPECT_EQ(title, odd);
    EXPECT_EQ(labels, (std::vector<std::string>{"⚡ " + odd, odd}));
    EXPECT_FALSE(std::filesystem::exists(dir / "x"));
}

TEST_F(MessageBoxTest, WithoutAnyParentTheBoxStillBlocksUntilClosed) {
    dialogs::set_messagebox_parent({});
    bool seen = false;
    std::string grab;
    // With no parent at all the box hangs directly under the root, so the handler watches the root
    // window.
    when_box_opens(ui::Widget("."), [&](ui::Toplevel box) {
        grab = tk::call({"grab", "current"});
        find_button(box, "OK").invoke();
    }, &seen);
    dialogs::showerror("Lost", "No parent at all.");
    EXPECT_TRUE(seen);
    // rfind from position 0 is a prefix test: the grabbed path must begin with ".toplevel".
    EXPECT_EQ(grab.rfind(".toplevel", 0), 0u) << "grab on '" << grab << "'";
}

TEST_F(MessageBoxTest, WorkerThreadGetsAnErrorInsteadOfABox) {
    ::testing::internal::CaptureStderr();
    // Starts as true, so the false checked below must come from the call. Here a worker gets an
    // answer and a line on stderr, not an exception.
    bool answer = true;
    std::thread worker([&] {
        answer = askyesno("From a worker", "Must not open");
        dialogs::showinfo("From a worker", "Must not open");
    });
    worker.join();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(answer);
    EXPECT_NE(err.find("worker thread"), std::string::npos) << err;
    // A box handed over to the GUI thread would open during this pump, so the search after it
    // would find it.
    pump(30);
    EXPECT_TRUE(find_box(parent).is_null());
}

}  // namespace
