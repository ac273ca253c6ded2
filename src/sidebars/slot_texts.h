#pragma once
// What the profile slot list shows, free of Tk: the slot buttons' captions, colours and
// tooltips, the configurator key of a slot, and the slot commands' own captions.

#include <array>
#include <optional>
#include <string>

namespace korvelt {

// "Slot <index + 1>: <name>".
std::string slot_button_text(size_t index, const std::string& name);

struct SlotColours {
    const char* fill;
    const char* text;
};
// The active slot stands out; a slot without steps is dimmed.
SlotColours slot_colours(bool active, bool has_steps);

// The configurator key of a slot: its name lower-cased, every blank made "_".
std::string slot_template_key(const std::string& name);

// Whether the slot is stored on the controller, in German for "de" and English otherwise. A
// slot no template marked counts as stored.
std::string slot_sync_tooltip(std::optional<bool> is_uploaded, const std::string& language);

struct SlotCommandCaption {
    const char* text;
    const char* text_color;
};
// New, rename, delete and copy, as they are built.
const std::array<SlotCommandCaption, 4>& slot_command_captions();

}  // namespace korvelt
