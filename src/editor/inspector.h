#pragma once
// Texts and figures of the step inspector row under the timeline: the heading, the
// statistics line, the toolbar figures derived from a step, and the two looks of the
// FADE/JUMP button. Pure, so every text is tested without a display.

#include <optional>
#include <string>

#include "model/mode.h"

namespace korvelt::editor {

// The mouse usage hint beside the feedback label (mind the uneven blanks around the bars).
inline constexpr const char* USAGE_HINT =
    "Click = Step  |  Drag = move |  Right-click = delete  |  Mouse wheel = brightness";
// The statistics label's text until a step is first shown.
inline constexpr const char* START_STATS =
    "⚡ Avg Power: 0%  |  ⏳ Duration: 0 min ⚡";
inline constexpr const char* STATS_COLOR = "#D0D0E0";
inline constexpr const char* FADE_TOOLTIP = "Smooth transition from the previous schedule timepoint step";

// Built-in texts of the inspector row; an unknown key comes back as itself.
std::string get_t(const std::string& key);

// "✎  Step: HH:MM" for the step's minute (hours not wrapped).
std::string step_heading(const Step& step);

// Figures of one step, relative to the edited profile.
struct StepFigures {
    int avg_pwr = 0;            // mean level, remainder dropped
    __int128 duration_min = 0;  // minutes to the next step in time order (wrapping to the first), never < 1;
                                // wide, as two minutes of a document can lie further apart than 64 bits hold
    int calculated_par = 0;     // light estimate in umol/m2s
    std::string current_phase;  // phase of the day by the step's hour
    std::string next_string;    // the next step's clock time, hours wrapped mod 24
};

// Null when the step has no levels (its average is undefined). `edited` may be null, and
// the step need not belong to it: the duration then counts as 60 minutes.
std::optional<StepFigures> step_figures(const Step& step, const Mode* edited);
// "⚡ Avg Power: N%  |  ⏳ Duration: M min".
std::string stats_text(const StepFigures& f);
// The toolbar's "NEXT STEP (HH:MM)".
std::string next_phase_text(const StepFigures& f);
std::string phase_for_hour(long hour);
int par_for_average(int avg_pwr);

// The FADE/JUMP button's look for a step's fade flag.
struct FadeLook {
    const char* text;
    const char* fg_color;
    const char* text_color;
    const char* border_color;
    int border_width;
    const char* hover_color;
};
const FadeLook& fade_look(bool fade);

}  // namespace korvelt::editor
