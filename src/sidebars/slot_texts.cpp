/*
 * Works out the captions, colours, tooltips and template keys of the profile slots from plain
 * values, without touching a widget. The functions keep no state between calls; the command
 * captions are one shared constant table, built on first use and returned by reference.
 */
#include "sidebars/slot_texts.h"

#include "model/channel_color.h"

namespace korvelt {

std::string slot_button_text(size_t index, const std::string& name) {
    // Slots are counted from 0 in code and from 1 on screen: index 0 gives "Slot 1: ...".
    return "Slot " + std::to_string(index + 1) + ": " + name;
}

SlotColours slot_colours(bool active, bool has_steps) {
    // Tested first, so an active slot without steps gets the active colours, not the dimmed ones.
    if (active) return {"#3A3A60", "#00CC66"};
    if (has_steps) return {"#2E2E50", "#E8E8F0"};
    return {"#19192E", "#555577"};
}

std::string slot_template_key(const std::string& name) {
    std::string key = lower_case(name);
    // Each blank is replaced singly: "Marine Coral" becomes "marine_coral", and two blanks in a
    // row give two underscores.
    for (char& c : key)
        if (c == ' ') c = '_';
    return key;
}

std::string slot_sync_tooltip(std::optional<bool> is_uploaded, const std::string& language) {
    const bool german = language == "de";
    if (is_uploaded.value_or(true))
        return german ? "✓ SYNCHRONISIERT: Dieses Profil ist bereits auf dem Vantor-Controller gespeichert."
                      : "✓ SYNCED: This profile is already stored on your Vantor controller.";
    return german ? "⚠️ NICHT SYNCHRONISIERT: Dieses Profil existiert nur im Arbeitsspeicher.\n"
                    "Drücke ⚡ HOCHLADEN, um es dauerhaft auf dem Vantor-Controller zu speichern!"
                  : "⚠️ NOT SYNCED: This profile exists only in RAM.\n"
                    "Press ⚡ UPLOAD to save it permanently to the Vantor controller!";
}

const std::array<SlotCommandCaption, 4>& slot_command_captions() {
    static const std::array<SlotCommandCaption, 4> captions{{{"📄 NEW PRESET", "#00CC66"},
                                                             {"✏️ RENAME", "#FFBB22"},
                                                             {"❌ DELETE", "#FF4444"},
                                                             {"■ COPY", "#E8E8F0"}}};
    return captions;
}

}  // namespace korvelt
