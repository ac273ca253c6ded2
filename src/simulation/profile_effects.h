#pragma once
// The effect switches that change a profile's own steps: the storm step placed into the
// afternoon and taken out again, and the algae guard's cap on the blue channel.

#include <optional>

#include "model/mode.h"

namespace korvelt {

// The storm minute is drawn from 13:00 to 18:00, both included.
inline constexpr int STORM_EARLIEST_MINUTE = 780;
inline constexpr int STORM_LATEST_MINUTE = 1080;
// Where the light is shown after the storm switch when no storm minute was ever recorded.
inline constexpr int STORM_DEFAULT_MINUTE = 900;

// A dark, blue-heavy fading step, marked as the storm's, that keeps the time text of the
// minute it was made at.
StepPtr make_storm_step(long long minute);

// True for a step equal to a storm step: its levels and fade, whatever its marker.
bool looks_like_storm_step(const Step& step);

enum class StormPlacement { Placed, MinuteTaken, ProfileFull };

// Appends the storm step at `minute` and sorts the steps by minute (stably), unless a step
// already sits there or the profile has MAX_STEPS steps.
StormPlacement place_storm_step(Mode& mode, long long minute);

// Removes the marked storm steps and, at the recorded storm minute (when set and not 0),
// the steps equal to a storm step, which a reload has stripped of their marker. Steps the
// user placed there stay. The order of the others is kept.
void remove_storm_steps(Mode& mode, std::optional<long long> recorded_minute);

// Caps channel 5 at 20 % in every step that has five levels; true when a level was lowered.
bool cap_blue_channel(Mode& mode);

}  // namespace korvelt
