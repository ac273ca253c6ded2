#include "slots/step_list.h"

#include "model/channels.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/palette.h"

namespace korvelt {

ModernStepList::ModernStepList(const ui::Widget& master) {
    frame = ui::Frame(master, {{"fg_color", "transparent"}});
}

void ModernStepList::refresh_steps(const Mode& mode) {
    for (auto& row : rows) row.destroy();
    rows.clear();
    for (const StepPtr& step : mode.sorted_steps()) {
        ui::Frame row(frame, {{"fg_color", BG_CARD}, {"corner_radius", 6}});
        row.pack({{"fill", "x"}, {"pady", 1}});
        ui::Label(row, {{"text", "⏱ " + step->time_str()}, {"text_color", FG_MAIN}, {"font", {"Consolas", 10}}})
            .pack({{"side", "left"}, {"padx", 4}});
        for (size_t c = 0; c < step->brightness.size() && c < static_cast<size_t>(NUM_CH); ++c) {
            ui::Label(row, {{"text", std::to_string(step->brightness[c]) + "%"},
                            {"text_color", std::string(DEFAULT_CH_COLORS[c])},
                            {"font", {"Consolas", 10}}})
                .pack({{"side", "left"}, {"padx", 2}});
        }
        ui::Button(row, {{"text", "Edit"}, {"width", 40}, {"height", 20}, {"font", {"Consolas", 10}}})
            .pack({{"side", "right"}, {"padx", 4}});
        rows.push_back(row);
    }
}

}  // namespace korvelt
