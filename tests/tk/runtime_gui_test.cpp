/*
 * Exercises the Tcl/Tk layer against a live interpreter: calls handed over from other threads,
 * timers, idle callbacks, event bindings, error reporting and input-method switching. The tests
 * queue work or generate an event, then turn the loop with a pump or a wait, because queued
 * callbacks run only while the loop turns. Results come back through locals captured by reference,
 * so a test has to see its callbacks run, or cancel them, before it returns.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <vector>

#include "support/event_loop_gaps.h"
#include "support/tk_fixture.h"
#include "tk/callbacks.h"
#include "tk/events.h"
#include "tk/input_methods.h"
#include "tk/interp.h"
#include "tk/off_gui.h"

using namespace korvelt;
using korvelt::testing::EventLoopGaps;
using korvelt::testing::TkTest;

namespace {

class Runtime : public TkTest {};

TEST_F(Runtime, PostsFromManyThreadsArriveCompleteAndInOrder) {
    constexpr int kThreads = 8;
    constexpr int kCalls = 1000;
    // Sized before a worker starts, so seen[t] is valid in every callback. Only the posted
    // callbacks touch seen and total; with these running one after another on the GUI thread,
    // neither needs a lock.
    std::vector<std::vector<int>> seen(kThreads);
    int total = 0;
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([t, &seen, &total] {
            for (int i = 0; i < kCalls; ++i) {
                // t and i are copied, since the worker's loop has usually moved on or ended by the
                // time the callback runs.
                tk::post([t, i, &seen, &total] {
                    seen[t].push_back(i);
                    ++total;
                });
            }
        });
    }
    // The loop does not turn during these joins, so post has to queue and return; if it waited for
    // the GUI thread to take the call, the test would hang here.
    for (auto& w : workers) w.join();
    ASSERT_TRUE(pump_until([&] { return total == kThreads * kCalls; }, 10000));
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<size_t>(kCalls));
        // Order is checked per posting thread only: seen[t] must read 0, 1, 2 up to 999, while
        // calls of different threads may interleave freely.
        for (int i = 0; i < kCalls; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;
    }
}

TEST_F(Runtime, ABlockingCallOffTheGuiThreadKeepsTheLoopAnsweringAndKeepsItsOrder) {
    EventLoopGaps gaps;
    std::vector<std::string> order;
    const std::thread::id gui = std::this_thread::get_id();
    bool worked_elsewhere = false;
    const int result = tk::run_off_gui([&] {
        worked_elsewhere = std::this_thread::get_id() != gui;
        // Posted before the sleep, so it has to run during the wait and come ahead of what the
        // caller does once run_off_gui has returned.
        tk::post([&] { order.push_back("posted by the work"); });
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        return 42;
    });
    order.push_back("after the wait");
    EXPECT_EQ(result, 42);
    EXPECT_TRUE(worked_elsewhere);
    // A loop blocked for the 700 ms of work would show as one long gap. The tick count shows that
    // the loop really turned meanwhile, so a short longest gap means something.
    EXPECT_LT(gaps.longest(), EventLoopGaps::LIMIT);
    EXPECT_GE(gaps.ticks(), 8);
    EXPECT_EQ(order, (std::vector<std::string>{"posted by the work", "after the wait"}));

    // What the work throws comes out on the GUI thread, as the call would have thrown it.
    EXPECT_THROW(tk::run_off_gui([]() -> int { throw std::out_of_range("gone"); }), std::out_of_range);
    // From a worker the call simply runs there.
    std::thread::id ran_on;
    // The GUI thread sits in join and turns no events, so a call that needed the loop to finish
    // would never come back.
    std::thread([&] { tk::run_off_gui([&] { ran_on = std::this_thread::get_id(); }); }).join();
    EXPECT_NE(ran_on, gui);
}

TEST_F(Runtime, ThrowingCallbackIsReportedAndTheLoopGoesOn) {
    bool next_ran = false;
    std::string cmd = tk::command([](const tk::Args&) { throw std::runtime_error("boom"); });
    ::testing::internal::CaptureStderr();
    // The exception must stay inside the callback: if it came out of this call, the test would end
    // here.
    tk::call({cmd});
    tk::after(0, [] { throw std::runtime_error("timer boom"); });
    // An int is no std::exception and carries no message, which is why the report checked below
    // reads "unknown error".
    tk::post([] { throw 42; });
    // Due later than the failing timer, so it runs only if the loop survived that one.
    tk::after(5, [&] { next_ran = true; });
    pump_until([&] { return next_ran; });
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("boom"), std::string::npos);
    EXPECT_NE(err.find("timer boom"), std::string::npos);
    EXPECT_NE(err.find("unknown error"), std::string::npos);
    EXPECT_TRUE(next_ran);
}

TEST_F(Runtime, HostileTextRoundTripsAndRunsNothing) {
    // Holds what Tcl would act on if the text were ever parsed as a script: a command in brackets,
    // a variable, an unbalanced brace, a percent field and a semicolon, plus a four-byte UTF-8
    // character.
    const std::string text = "[exec touch x] $HOME { %x ; \xF0\x9F\x92\xBE";
    // A leftover file would look as if the bracketed command had run, so it goes first.
    std::filesystem::remove("x");
    tk::call({"label", top + ".l", "-text", text});
    EXPECT_EQ(tk::call({top + ".l", "cget", "-text"}), text);
    tk::call({"entry", top + ".e"});
    tk::call({"pack", top + ".e"});
    tk::call({"update"});
    tk::call({top + ".e", "insert", 0, text});
    EXPECT_EQ(tk::call({top + ".e", "get"}), text);
    // A bound handler receives substituted fields as single words.
    std::vector<std::string> got;
    // %d stands for the -data of a virtual event; the whole text must arrive as one argument,
    // spaces and brace included.
    tk::bind(top + ".e", "<<Probe>>", {"%d"}, [&](const tk::Args& args) { got = args; });
    tk::call({"event", "generate", top + ".e", "<<Probe>>", "-data", text});
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], text);
    EXPECT_FALSE(std::filesystem::exists("x"));
}

TEST_F(Runtime, TimersCanBeCancelledAndRunInDueOrder) {
    std::vector<int> order;
    tk::after(30, [&] { order.push_back(30); });
    tk::TimerId dropped = tk::after(10, [&] { order.push_back(10); });
    tk::after(20, [&] { order.push_back(20); });
    // Registered last but expected first: the loop goes idle before the earliest timer is due.
    tk::when_idle([&] { order.push_back(0); });
    EXPECT_TRUE(tk::pending(dropped));
    tk::cancel(dropped);
    EXPECT_FALSE(tk::pending(dropped));
    // If the cancel had failed, the third entry would come at 20 ms and the order would be 0, 10,
    // 20.
    pump_until([&] { return order.size() == 3; });
    EXPECT_EQ(order, (std::vector<int>{0, 20, 30}));
}

TEST_F(Runtime, BindingsAddBesideEachOtherAndPassFields) {
    tk::call({"frame", top + ".f", "-width", 100, "-height", 100});
    tk::call({"pack", top + ".f"});
    tk::call({"update"});
    std::vector<std::string> first, second;
    tk::bind(top + ".f", "<Button-1>", {"%x", "%y"}, [&](const tk::Args& a) { first = a; });
    // The same sequence on the same widget: this binding must add to the first one, and each
    // handler gets only the fields it asked for.
    tk::bind(top + ".f", "<Button-1>", {"%b"}, [&](const tk::Args& a) { second = a; });
    // Without -when, event generate handles the event before it returns, so no pump is needed
    // ahead of the checks.
    tk::call({"event", "generate", top + ".f", "<Button-1>", "-x", 12, "-y", 34});
    EXPECT_EQ(first, (std::vector<std::string>{"12", "34"}));
    EXPECT_EQ(second, (std::vector<std::string>{"1"}));
}

TEST_F(Runtime, WidgetCallbacksAreDeletedWithTheWidget) {
    tk::call({"frame", top + ".g"});
    std::string cmd = tk::command([](const tk::Args&) {});
    tk::delete_with_widget(top + ".g", {cmd});
    // info commands gives the name back while the command exists and an empty result once it is
    // gone.
    EXPECT_EQ(tk::call({"info", "commands", cmd}), cmd);
    tk::call({"destroy", top + ".g"});
    EXPECT_EQ(tk::call({"info", "commands", cmd}), "");
}

TEST_F(Runtime, FailedCallsThrowWithTclsMessage) {
    EXPECT_THROW(tk::call({"no-such-command"}), tk::TclError);
    std::string error;
    EXPECT_FALSE(tk::try_call({"expr", "1/0"}, &error));
    EXPECT_NE(error.find("divide by zero"), std::string::npos);
}

TEST_F(Runtime, NestedWaitReturnsWhenTheConditionHolds) {
    bool closed = false;
    tk::after(20, [&] { closed = true; });
    // The wait has to turn the loop itself, or the timer that sets closed would never run.
    tk::wait_until([&] { return closed; });
    EXPECT_TRUE(closed);
}

}  // namespace

namespace {

TEST_F(Runtime, InputMethodsAreOnOnlyWhileATextFieldHasTheFocus) {
    const std::string entry = top + ".entry", text = top + ".text", canvas = top + ".canvas";
    tk::call({"entry", entry});
    tk::call({"text", text, "-height", 2});
    // The canvas can take the focus but is no text field, so it is the case that must switch input
    // methods off.
    tk::call({"canvas", canvas, "-width", 40, "-height", 20, "-takefocus", 1});
    for (const std::string& w : {entry, text, canvas}) tk::call({"pack", w});
    tk::call({"update"});
    EXPECT_FALSE(tk::input_methods_on()) << "no text field has the focus yet";

    int focus_ins = 0;
    tk::bind(entry, "<FocusIn>", {}, [&](const tk::Args&) { ++focus_ins; });
    struct Step {
        std::string window;
        bool on;
    };
    // Covers a text field to the canvas and back, and also text to entry directly, where input
    // methods must stay on.
    for (const Step& step : {Step{entry, true}, Step{canvas, false}, Step{text, true}, Step{entry, true},
                             Step{canvas, false}, Step{entry, true}}) {
        // -force takes the focus even when the window manager has not given it to the application.
        tk::call({"focus", "-force", step.window});
        // Focus changes arrive as events: first wait until Tk reports the new window, then pump a
        // little more so the handlers of that change have run.
        pump_until([&] { return tk::call({"focus"}) == step.window; }, 1000);
        pump(20);
        EXPECT_EQ(tk::input_methods_on(), step.on) << step.window;
    }
    // The entry gets the focus three times in the steps above, so a binding of the test's own must
    // still run beside the input-method switching.
    EXPECT_GE(focus_ins, 3);

    // Keys still reach the field the focus went to.
    for (const char* key : {"a", "b"}) tk::call({"event", "generate", entry, "<KeyPress>", "-keysym", key});
    tk::call({"update"});
    EXPECT_EQ(tk::call({entry, "get"}), "ab");
}

}  // namespace
