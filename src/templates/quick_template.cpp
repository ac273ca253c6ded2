/*
 * Makes a biotope's profile the active one, finding its slot by name and creating it when there is
 * none. A slot that exists is only selected: its steps, edited or not, stay as they are and no
 * preview fade runs. A new one enters the project before the views are refreshed and the fade
 * starts, so a failure in selecting or fading still leaves it in the list.
 */
#include "templates/quick_template.h"

#include <exception>

#include "templates/biotope_templates.h"
#include "util/console.h"

namespace korvelt {

namespace {

constexpr double PREVIEW_FADE_SECONDS = 5.0;

// A failed selection leaves the views showing whatever profile is active.
void select_quietly(TemplatesHost& host, size_t index) {
    try {
        host.select_slot(index);
    } catch (const std::exception&) {
    }
}

}  // namespace

bool apply_quick_template(TemplatesHost& host, const std::string& key) {
    const std::string slot_name = template_slot_name(key);
    std::vector<ModePtr>& modes = host.slot_project().modes;
    for (size_t i = 0; i < modes.size(); ++i) {
        if (modes[i]->name != slot_name) continue;
        // Done before the selection, whose exceptions are swallowed, so the slot has been set
        // active even if showing it fails.
        host.set_active_slot(i, modes[i]);
        select_quietly(host, i);
        return true;
    }

    host.log_message("[INFO] Injecting new profile slot: '" + slot_name + "'...", "info");
    host.store_biotope_places(biotope_places());
    const ModePtr mode = make_template_mode(key);
    size_t index = 0;
    if (modes.size() == 1 && modes[0]->name == "Modus 1") {
        modes[0] = mode;
    } else {
        modes.push_back(mode);
        index = modes.size() - 1;
    }

    host.rebuild_slot_list();
    select_quietly(host, index);
    host.redraw_editor_with(nullptr);
    host.show_steps_of(host.active_mode());
    host.show_light_at(0);

    // A key outside the table yields no steps and so no fade.
    if (!mode->steps.empty() && host.profile_fading_enabled()) {
        try {
            host.fade_led_channels(channel_targets(channel_peaks(mode->steps)), PREVIEW_FADE_SECONDS);
        } catch (const std::exception& e) {
            console::line(std::string("[⚠️ Template-Fade Fail] ") + e.what());
        }
    }
    return true;
}

}  // namespace korvelt
