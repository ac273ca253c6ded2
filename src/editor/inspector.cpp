/*
 * Turns a step and its neighbours in the edited profile into the texts and numbers of the
 * inspector row. step_figures does the work: it averages the levels, finds the gap to the next
 * step and derives the phase, the light estimate and the next clock time; stats_text and
 * next_phase_text only format its result. No function here touches a widget.
 */
#include "editor/inspector.h"

#include <algorithm>
#include <cstdio>

#include "editor/timeline_edit.h"
#include "util/convert.h"

namespace korvelt::editor {

std::string get_t(const std::string& key) {
    if (key == "lbl_main_step_shift_hint") return "← Shift all channels directly.";
    if (key == "btn_main_delete_step") return "🗑️ DELETE STEP";
    return key;
}

std::string step_heading(const Step& step) { return "✎  Step: " + clock_text(step.time_min); }

std::string phase_for_hour(long hour) {
    if (6 <= hour && hour < 11) return "RAMP UP (Dawn)";
    if (11 <= hour && hour < 17) return "MIDDAY HIGH";
    if (17 <= hour && hour < 22) return "SUNSET (Dusk)";
    return "NIGHT MOON";
}

// Scales 0..100 % to 0..800, so 50 gives 400; the cast drops any fraction.
int par_for_average(int avg_pwr) { return static_cast<int>((avg_pwr / 100.0) * 800); }

namespace {

// Minutes anywhere in a document's range, and sums and differences of two of them, fit here.
using WideMinutes = __int128;

// The result takes the sign of the divisor, so a minute before midnight wraps into the day: -30
// mod 1440 gives 1410, where % alone gives -30.
WideMinutes floor_mod_wide(WideMinutes a, WideMinutes b) {
    const WideMinutes r = a % b;
    return r != 0 && ((r < 0) != (b < 0)) ? r + b : r;
}

// Written out by hand because std::to_string has no overload for __int128. Each digit is negated
// on its own, as the most negative value has no positive counterpart.
std::string decimal(WideMinutes value) {
    if (value == 0) return "0";
    const bool negative = value < 0;
    std::string digits;
    for (; value != 0; value /= 10) {
        const int digit = static_cast<int>(value % 10);
        digits.insert(digits.begin(), static_cast<char>('0' + (negative ? -digit : digit)));
    }
    return negative ? "-" + digits : digits;
}

}  // namespace

std::optional<StepFigures> step_figures(const Step& step, const Mode* edited) {
    if (step.brightness.empty()) return std::nullopt;
    StepFigures f;
    long long sum = 0;
    for (int v : step.brightness) sum += v;
    f.avg_pwr = static_cast<int>(floor_div(sum, static_cast<long long>(step.brightness.size())));

    // A document may hold any whole minute, so the day arithmetic is done wide enough for it.
    WideMinutes duration = 0;
    if (edited) {
        const std::vector<StepPtr> sorted = edited->sorted_steps();
        for (size_t i = 0; i < sorted.size(); ++i) {
            // Compared by address, so another step at the same minute is not taken for this one.
            if (sorted[i].get() != &step) continue;
            if (i + 1 < sorted.size()) {
                duration = WideMinutes{sorted[i + 1]->time_min} - step.time_min;
            } else {
                // The last step runs over midnight to the first: from 1320 to 360 is 120 + 360 =
                // 480 minutes. A lone step gets the full 1440.
                duration = (WideMinutes{1440} - step.time_min) + sorted.front()->time_min;
            }
            break;
        }
    }
    // Two steps on the same minute also end here, with a gap of 0.
    if (duration <= 0) duration = 60;
    f.duration_min = duration;
    f.calculated_par = par_for_average(f.avg_pwr);

    f.current_phase = phase_for_hour(static_cast<long>(floor_div(static_cast<long long>(step.time_min), 60LL)));
    const int next_of_day = static_cast<int>(floor_mod_wide(WideMinutes{step.time_min} + duration, 1440));
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d:%02d", next_of_day / 60, next_of_day % 60);
    f.next_string = buf;
    return f;
}

std::string stats_text(const StepFigures& f) {
    return "⚡ Avg Power: " + std::to_string(f.avg_pwr) + "%  |  ⏳ Duration: " +
           decimal(f.duration_min) + " min";
}

std::string next_phase_text(const StepFigures& f) { return "NEXT STEP (" + f.next_string + ")"; }

const FadeLook& fade_look(bool fade) {
    static const FadeLook FADE{"〰 FADE", "#0D1F15", "#00FFCC", "#00FFCC", 1, "#00CC66"};
    static const FadeLook JUMP{"⚡ JUMP", "#1F110A", "#FF5500", "#FF5500", 1, "#D44600"};
    return fade ? FADE : JUMP;
}

}  // namespace korvelt::editor
