#pragma once
// The studio's main window for a GUI test program: one per process, like the studio's own.

#include <cstddef>
#include <functional>
#include <string>

namespace korvelt {
class VantorApp;
struct AppPaths;
}

namespace korvelt::testing {

// Made on first use: the studio's own program folder (its logo), its data in a scratch
// folder that `prepare_data` may fill first, the window at 1550x1020+0+0, returned once the
// start-up restore has run. It lives until the process ends. Its translations file is
// missing until a test sets one.
VantorApp& test_studio(const std::function<void(const AppPaths&)>& prepare_data = {});

// The whole text of the window's log view.
std::string studio_log(const VantorApp& app);

// The log view's text from the moment this is made.
class LogSince {
public:
    explicit LogSince(const VantorApp& app);
    std::string text() const;
    // How often `needle` occurs in that text.
    size_t count(const std::string& needle) const;

private:
    const VantorApp& app_;
    size_t start_;
};

}  // namespace korvelt::testing
