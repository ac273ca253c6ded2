/*
 * Edits a mode's step list in place. Storm steps are built from one table of levels and found
 * again either by their marker or by those levels at the recorded minute. Inserting ends with a
 * sort, so the list is back in minute order afterwards.
 */
#include "simulation/profile_effects.h"

#include "model/channels.h"

namespace korvelt {

namespace {

// Also the pattern for recognition: after a change here, unmarked storm steps made with the old
// levels no longer match.
const std::vector<int> STORM_LEVELS{15, 10, 5, 5, 40};
constexpr int ALGAE_BLUE_LIMIT = 20;

}  // namespace

StepPtr make_storm_step(long long minute) {
    auto step = std::make_shared<Step>(minute, STORM_LEVELS, true);
    step->fixed_label = step->time_str();
    step->storm_fx_active = true;
    return step;
}

bool looks_like_storm_step(const Step& step) { return step.fade && step.brightness == STORM_LEVELS; }

StormPlacement place_storm_step(Mode& mode, long long minute) {
    // Checked before the size, so a full profile with a step at this minute reports MinuteTaken.
    for (const StepPtr& s : mode.steps)
        if (s->time_min == minute) return StormPlacement::MinuteTaken;
    if (mode.steps.size() >= static_cast<size_t>(MAX_STEPS)) return StormPlacement::ProfileFull;
    mode.steps.push_back(make_storm_step(minute));
    sort_by_minute(mode.steps);
    return StormPlacement::Placed;
}

void remove_storm_steps(Mode& mode, std::optional<long long> recorded_minute) {
    const bool by_minute = recorded_minute && *recorded_minute != 0;
    std::vector<StepPtr> kept;
    kept.reserve(mode.steps.size());
    for (const StepPtr& s : mode.steps) {
        // The marker alone is enough, whatever the step's minute or levels are by now.
        if (s->storm_fx_active) continue;
        if (by_minute && s->time_min == *recorded_minute && looks_like_storm_step(*s)) continue;
        kept.push_back(s);
    }
    mode.steps = std::move(kept);
}

bool cap_blue_channel(Mode& mode) {
    bool lowered = false;
    for (const StepPtr& s : mode.steps) {
        if (s->brightness.size() < 5) continue;
        // Exactly 20 does not count as lowered. A storm step's 40 drops to 20 as well, and from
        // then on only its marker identifies it.
        if (s->brightness[4] > ALGAE_BLUE_LIMIT) {
            s->brightness[4] = ALGAE_BLUE_LIMIT;
            lowered = true;
        }
    }
    return lowered;
}

}  // namespace korvelt
