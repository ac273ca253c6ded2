// One long operation at a time: what an event handled during a wait would start on top of
// it is refused, so the first operation's next step runs as soon as its work has ended.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "support/tk_fixture.h"
#include "tk/events.h"
#include "tk/off_gui.h"
#include "tk/operation.h"

using namespace korvelt;
using namespace std::chrono_literals;
using korvelt::testing::TkTest;

namespace {

using Clock = std::chrono::steady_clock;

class OneOperation : public TkTest {};

// Before, the second wait ran on top of the first: the first's next step came only after the
// second's 1.5 s, long after its own 0.2 s of work.
TEST_F(OneOperation, AStartDuringAWaitIsRefusedAndTheFirstGoesOnAtOnce) {
    for (const bool first_is_an_operation : {true, false}) {
        SCOPED_TRACE(first_is_an_operation ? "an operation's wait" : "a wait outside any operation");
        const std::optional<tk::Operation> first =
            first_is_an_operation ? tk::begin_operation("The installation") : std::nullopt;
        std::optional<bool> second_began;
        std::string refusal;
        tk::post([&] {
            std::optional<tk::Operation> second = tk::begin_operation("The AI request");
            second_began = second.has_value();
            if (!second) {
                refusal = tk::refusal_line("The AI request", "never this line: another operation runs");
                return;
            }
            tk::run_off_gui([] { std::this_thread::sleep_for(1500ms); });
        });
        Clock::time_point work_ended;
        tk::run_off_gui([&] {
            std::this_thread::sleep_for(200ms);
            work_ended = Clock::now();
        });
        const auto held = Clock::now() - work_ended;
        EXPECT_LT(held, 250ms);
        EXPECT_EQ(second_began, false);
        EXPECT_EQ(refusal, first_is_an_operation
                               ? "⚠️ The installation is still running: the AI request was not started."
                               : "⚠️ A long wait is still running: the AI request was not started.");
    }
    // Free again: the next start begins.
    EXPECT_TRUE(tk::begin_operation("The AI request").has_value());
}

TEST_F(OneOperation, TheSameOperationAgainGetsItsOwnWordsAndAStepOfTheRunningOneMayBegin) {
    std::optional<tk::Operation> installation = tk::begin_operation("The installation");
    ASSERT_TRUE(installation);
    EXPECT_EQ(tk::refusal_line("The installation", "⚠️ An installation is already running."),
              "⚠️ An installation is already running.");
    EXPECT_FALSE(tk::begin_operation("The Wi-Fi scan"));
    {
        // The scan of the installation's own dialog is one of its steps; meanwhile the scan is
        // what runs, and the installation again once it has ended.
        const std::optional<tk::Operation> scan = tk::begin_operation("The Wi-Fi scan", "The installation");
        ASSERT_TRUE(scan);
        EXPECT_EQ(tk::busy_with(), "The Wi-Fi scan");
        EXPECT_FALSE(tk::begin_operation("The Wi-Fi scan", "The installation"));
    }
    EXPECT_EQ(tk::busy_with(), "The installation");
    installation.reset();
    EXPECT_EQ(tk::busy_with(), std::nullopt);
    // A step of an operation that is not running is a start of its own.
    EXPECT_TRUE(tk::begin_operation("The Wi-Fi scan", "The installation"));
}

TEST_F(OneOperation, WhatWaitsForItsTurnRunsOnceTheOperationHasEndedEvenOnAWorker) {
    int ran = 0;
    auto running = std::make_optional<tk::Operation>("The soft reset");
    tk::when_free([&] { ++ran; });
    tk::pump_until([] { return false; }, 100ms);
    EXPECT_EQ(ran, 0);
    std::thread([&] { running.reset(); }).join();  // the Wi-Fi over USB ends on its worker
    EXPECT_TRUE(tk::pump_until([&] { return ran == 1; }, 2s));
    tk::when_free([&] { ++ran; });  // free now: on a later turn
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(tk::pump_until([&] { return ran == 2; }, 2s));
}

}  // namespace
