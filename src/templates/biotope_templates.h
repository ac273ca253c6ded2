#pragma once
// The six biotope templates as plain data: each key's slot name, reference place, day of
// timed steps and blue cap, and the profile a first click on a biotope makes of them.

#include <string>
#include <string_view>
#include <vector>

#include "model/mode.h"
#include "simulation/live_effects.h"
#include "simulation/weather_sync.h"

namespace korvelt {

// amazonas, marine_coral, malawi_cichlid, tanganjika, asia_blackwater, aquascaping.
const std::vector<std::string>& biotope_keys();

// The profile name of a key; "Template-PRO" for any key outside the six.
std::string template_slot_name(std::string_view key);

// Each biotope's reference place, a fresh table per call.
BiotopePlaces biotope_places();

// The biotope's steps in table order, each fading into the next, with the biotope's cap on
// K5 applied; none for a key outside the six.
std::vector<StepPtr> template_steps(std::string_view key);

// A new profile of the template: its name, description, template id, source and steps, not
// yet on the controller.
ModePtr make_template_mode(const std::string& key);

// Each channel's largest level over the steps, a missing level counting as 0.
std::vector<int> channel_peaks(const std::vector<StepPtr>& steps);

// "Channel 1" .. "Channel 5" to the five levels, in channel order.
ChannelLevels channel_targets(const std::vector<int>& levels);

}  // namespace korvelt
