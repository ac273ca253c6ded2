/*
 * Turns a message into a time-stamped line and passes it to the view if one is set, else to the
 * console. A call from a worker thread is posted and runs log again on the GUI thread, so the
 * stamp shows when it is handled there.
 */
#include "app/log_sink.h"

#include <ctime>

#include "tk/events.h"
#include "tk/interp.h"
#include "util/console.h"

namespace korvelt {

std::string format_log_line(const std::string& message, std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    // The stamp takes 11 characters and a terminator, so 16 bytes are enough.
    char stamp[16];
    std::strftime(stamp, sizeof stamp, "[%H:%M:%S] ", &local);
    return stamp + message + "\n";
}

std::string log_level_colour(const std::string& level) {
    if (level == "ok") return "#00CC66";
    if (level == "warn") return "#FFBB22";
    if (level == "err") return "#FF4444";
    return "";
}

void LogSink::log(const std::string& message, const std::string& level) {
    if (!tk::on_gui_thread()) {
        // Before Tk is initialized nothing is posted, and the calling thread writes the line
        // itself.
        if (tk::initialized()) {
            tk::post([this, message, level] { log(message, level); });
            return;
        }
    }
    std::string line = format_log_line(message, std::time(nullptr));
    if (view_) {
        view_(line, level);
    } else {
        console::line(line);
    }
}

void append_to_text_view(ui::TextBox view, const std::string& line, const std::string& level) {
    // A disabled Tk text widget ignores inserts, even those made by the program.
    view.configure({{"state", "normal"}});
    view.insert("end", line, level);
    if (std::string colour = log_level_colour(level); !colour.empty()) view.tag_config(level, {{"foreground", colour}});
    view.see("end");
    view.configure({{"state", "disabled"}});
}

}  // namespace korvelt
