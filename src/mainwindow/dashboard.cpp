/*
 * Pushes channel levels into existing bars and labels, counts the steps in effect, and finds a
 * widget list by its shape. The functions are independent and keep no state.
 */
#include "mainwindow/dashboard.h"

#include <algorithm>

#include "util/convert.h"

namespace korvelt {

void show_monitor_levels(const std::vector<ui::ProgressBar>& bars, const std::vector<ui::Label>& labels,
                         const std::vector<Json>& levels) {
    try {
        const size_t n = std::min<size_t>(levels.size(), 5);
        for (size_t i = 0; i < n; ++i) {
            const Json& level = levels[i];
            if (!level.is_number()) return;
            // Bars and labels are bounded separately, so a shorter list just misses its channels.
            // A level of 42 sets the bar to 0.42.
            if (i < bars.size()) ui::ProgressBar(bars[i]).set(level.get<double>() / 100.0);
            if (i < labels.size()) ui::Label(labels[i]).configure({{"text", number_text(level) + "%"}});
        }
    } catch (...) {
        // A refresh that cannot go on leaves the rest as it was.
    }
}

size_t live_step_count(const Mode* edited, bool clouds_active, bool storm_active) {
    return (edited ? edited->steps.size() : 0) + (clouds_active ? 1 : 0) + (storm_active ? 1 : 0);
}

std::string find_dashboard_bars(std::vector<NamedWidgetList> lists, const std::string& prefix) {
    std::sort(lists.begin(), lists.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    // The size test comes first, so front() is never called on an empty list.
    for (const NamedWidgetList& list : lists)
        if (list.widgets.size() == 5 && list.widgets.front().is<ui::ProgressBar>()) return prefix + list.name;
    return "Nicht gefunden";
}

}  // namespace korvelt
