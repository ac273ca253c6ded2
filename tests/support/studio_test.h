#pragma once
// A GUI test on the studio's main window with the shared fake controller attached, and the
// log view read from the start of each test.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/vantor_app.h"
#include "support/fake_controller.h"
#include "support/test_studio.h"

namespace korvelt::testing {

class StudioTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        fake = &shared_fake_controller();  // before the window reads the settings
        app = &test_studio();
    }
    void SetUp() override {
        fake = &shared_fake_controller();
        fake->attach(*app);
        since.emplace(*app);
    }

    std::string new_log() const { return since->text(); }
    size_t count_in_new_log(const std::string& text) const { return since->count(text); }

    static inline VantorApp* app = nullptr;
    static inline FakeController* fake = nullptr;
    std::optional<LogSince> since;
};

}  // namespace korvelt::testing
