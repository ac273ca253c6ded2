#pragma once
// What code under test prints on standard output while an action runs (the console tools'
// lines); what the action throws passes on.

#include <gtest/gtest.h>

#include <string>

namespace korvelt::testing {

template <typename Action>
std::string console_of(Action action) {
    ::testing::internal::CaptureStdout();
    try {
        action();
    } catch (...) {
        ::testing::internal::GetCapturedStdout();
        throw;
    }
    return ::testing::internal::GetCapturedStdout();
}

}  // namespace korvelt::testing
