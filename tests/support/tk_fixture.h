#pragma once
// Shared fixtures: a Tk interpreter for GUI tests (one per test process) and scratch folders.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "ui/combo_box.h"

namespace korvelt::testing {

// Starts Tk once for the process (needs DISPLAY); each test gets a fresh toplevel `.t`
// that is destroyed afterwards.
class TkTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Pumps events until done() holds; fails the test on time-out.
    bool pump_until(const std::function<bool()>& done, int ms = 3000);
    void pump(int ms = 50);

    std::string top = ".t";
};

// A new empty folder under the build tree's scratch area, removed at the end of the test.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Picks `value` from a combo box's drop-down list as the user would (its command runs).
void pick_in_combo_box(ui::ComboBox& combo, const std::string& value);

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& text);

}  // namespace korvelt::testing
