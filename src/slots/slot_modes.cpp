/*
 * Builds new profiles on the heap, one from fixed values and one from an existing profile.
 */
#include "slots/slot_modes.h"

namespace korvelt {

ModePtr starter_mode(const std::string& name) {
    auto mode = std::make_shared<Mode>(name);
    mode->description = "Custom Trelio Mini Preset";
    for (const auto& [minute, level] : {std::pair{0, 0}, std::pair{720, 50}, std::pair{1320, 0}})
        mode->steps.push_back(std::make_shared<Step>(minute, std::vector<int>(NUM_CH, level), true));
    return mode;
}

ModePtr copy_of_mode(const Mode& source) {
    auto copy = std::make_shared<Mode>(source.name + " (Copy)");
    copy->description = source.description.value_or("Trelio Mini Preset");
    // Clones each step through its pointer; pushing the pointer itself would make both profiles
    // share the step, and an edit in one would change the other.
    for (const StepPtr& step : source.steps)
        copy->steps.push_back(std::make_shared<Step>(*step));
    return copy;
}

}  // namespace korvelt
