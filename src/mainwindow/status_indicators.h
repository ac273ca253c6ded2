#pragma once
// What the left panel's indicator row says of the profile the day editor shows: whether it
// uses weather effects and whether it fades between its steps.

#include <string>
#include <vector>

#include "mainwindow/info_widgets.h"
#include "model/mode.h"

namespace korvelt {

struct IndicatorStates {
    bool weather = false;
    bool fade = false;
};

// Off unless the project, the editor and a shown profile are all there: weather when its
// weather_sync or has_weather is on, fade when its fade or smooth_fading is on. A flag the
// profile does not carry is off.
IndicatorStates decide_indicators(bool project_present, bool editor_present, const Mode* shown);

struct IndicatorLook {
    std::string text;
    const char* color;
};
// The state's text (by key from the source, else built in) and colour.
IndicatorLook weather_indicator(bool on, const TextLookup& get_text = {});
IndicatorLook fade_indicator(bool on, const TextLookup& get_text = {});

// The developer trace of one refresh, from the decision to the result.
std::vector<std::string> indicator_trace(bool project_present, bool editor_present, const Mode* shown,
                                         const IndicatorStates& states);

}  // namespace korvelt
