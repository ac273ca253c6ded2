#pragma once
// On-demand refreshes of the channel monitor and the step-count title, and the check of
// which of the window's widget lists holds the monitor's bars.

#include <string>
#include <vector>

#include "model/mode.h"
#include "ui/label.h"
#include "ui/progress_bar.h"
#include "util/json.h"

namespace korvelt {

// Up to five levels (percent) into the bars (level / 100) and labels ("42%", "42.5%"), in
// channel order. The first level that is not a number ends the refresh quietly; the
// channels before it keep their new state.
void show_monitor_levels(const std::vector<ui::ProgressBar>& bars, const std::vector<ui::Label>& labels,
                         const std::vector<Json>& levels);

// The steps of the edited profile plus one for each of cloud drift and storm that is on.
size_t live_step_count(const Mode* edited, bool clouds_active, bool storm_active);

struct NamedWidgetList {
    std::string name;
    std::vector<ui::Widget> widgets;
};
// The first list by name holding exactly five widgets whose first is a progress bar, with
// `prefix` before its name; "Nicht gefunden" when none is.
std::string find_dashboard_bars(std::vector<NamedWidgetList> lists, const std::string& prefix);

}  // namespace korvelt
