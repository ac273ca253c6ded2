#pragma once
// The fish acclimatization ramp: while it runs, the light shown on screen rises linearly
// from half to full power over a number of days on the wall clock.

#include <string_view>
#include <vector>

namespace korvelt {

// The day count stored at switch-on: the first word of the duration box as a finite
// decimal number ("2.5 Days" gives 2.5); 7.0 when there is none or it is not one
// ("abc", "inf").
double acclimation_days_at_switch_on(std::string_view box_text);

struct AcclimRamp {
    enum Kind {
        Unreadable,  // the box holds no whole day count (or the factor has no value): undimmed
        Over,        // the period has run out: the mode switches itself off, undimmed
        Dimmed,      // `levels` holds the dimmed levels
    } kind = Unreadable;
    std::vector<double> levels;
};

// The ramp at Unix time `now` for an acclimatization started at `start_time`, the period
// read afresh from the box as a whole number of days ("14 Days"; "3.5" and "7Days" do not
// read). Dimmed levels are whole percents within 0..100.
AcclimRamp acclimatization_ramp(const std::vector<double>& levels, std::string_view box_text, double start_time,
                                double now);

}  // namespace korvelt
