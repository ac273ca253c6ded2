#pragma once
// The studio's one log: time-stamped lines to the log view, or to standard output while
// there is no view. Callable from any thread; the work always happens on the GUI thread.

#include <ctime>
#include <functional>
#include <string>

#include "ui/text_box.h"

namespace korvelt {

// "[%H:%M:%S] " + message + "\n", in local time.
std::string format_log_line(const std::string& message, std::time_t when);

// The colour a level gives its line in the log view; empty for the view's own colour.
std::string log_level_colour(const std::string& level);

class LogSink {
public:
    // Shows one finished line under its level; runs on the GUI thread.
    using View = std::function<void(const std::string& line, const std::string& level)>;

    void set_view(View view) { view_ = std::move(view); }
    bool has_view() const { return static_cast<bool>(view_); }

    // From a worker thread the call is handed to the GUI thread (in order) and stamped there.
    void log(const std::string& message, const std::string& level = "info");

private:
    View view_;
};

// Appends a line to a read-only text box under its level's tag and scrolls to the end; the
// box is writable only for that moment.
void append_to_text_view(ui::TextBox view, const std::string& line, const std::string& level);

}  // namespace korvelt
