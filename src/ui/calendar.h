#pragma once
// A month calendar: previous/next month and one selected day. Options: selectmode
// ("day", or "none" for a calendar that only shows), year, month, day (by default
// today, which starts selected), width, height.

#include <optional>

#include "ui/calendar_month.h"
#include "ui/widget.h"

namespace korvelt::ui {

class Calendar : public Widget {
public:
    static constexpr const char* KIND = "Calendar";
    Calendar() = default;
    Calendar(const Widget& master, const Options& options = {});
    explicit Calendar(std::shared_ptr<detail::State> state) : Widget(std::move(state)) {}

    std::optional<Date> selection_get() const;
};

}  // namespace korvelt::ui
