/*
 * Ends the test program with _exit from a gtest listener, after running the registered functions
 * in the order they were added. Every call adds to the same listener.
 */
#include "support/studio_exit.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace korvelt::testing {

namespace {

class EndLikeTheStudio : public ::testing::EmptyTestEventListener {
public:
    void add(std::function<void()> before) {
        if (before) before_.push_back(std::move(before));
    }

private:
    void OnTestProgramEnd(const ::testing::UnitTest& unit) override {
        for (const auto& fn : before_) fn();
        // _exit does not flush stdio buffers, so buffered output would be lost.
        std::fflush(stdout);
        std::fflush(stderr);
        // main never gets to return its result, so the status comes from gtest's verdict.
        _exit(unit.Passed() ? 0 : 1);
    }
    std::vector<std::function<void()>> before_;
};

}  // namespace

void end_like_the_studio(std::function<void()> before) {
    static EndLikeTheStudio* ending = [] {
        auto* made = new EndLikeTheStudio;
        ::testing::UnitTest::GetInstance()->listeners().Append(made);  // owned by gtest
        return made;
    }();
    ending->add(std::move(before));
}

}  // namespace korvelt::testing
