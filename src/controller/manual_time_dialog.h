#pragma once
// The dialog that sets the board's clock to a picked day and time: a month calendar, a
// field for the time of day and one button that hands the time-sync payload to the sender.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "ui/widget.h"
#include "util/json.h"

namespace korvelt {

class ManualTimeHost {
public:
    virtual ~ManualTimeHost() = default;
    virtual void log_message(const std::string& message, const std::string& level) = 0;
    // The sender of the toolbar's SYNC; returns at once.
    virtual void send_time_to_hardware(const Json& payload) = 0;
};

// "HH:MM": the text split at every ":", hour and minute from the first two pieces, each a
// whole decimal number (blanks around it and a sign allowed), 0-23 and 0-59; further pieces
// are ignored. None for anything else.
std::optional<std::pair<int, int>> parse_hour_minute(std::string_view text);

// Opens the dialog over `parent` with the input grab, showing today and the time now. The
// host must outlive the dialog.
void open_manual_time_dialog(const ui::Widget& parent, ManualTimeHost& host);

}  // namespace korvelt
