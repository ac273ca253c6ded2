// The left panel's profile slot list: one button per mode of the project, redrawn from
// scratch whenever the slot set or the active slot changes.

#include <exception>

#include "sidebars/mode_sidebar.h"
#include "sidebars/slot_texts.h"
#include "util/console.h"

namespace korvelt {

void ModernModeSidebar::rebuild_profile_list(const Project& project) {
    for (ui::Button& button : mode_buttons) button.destroy();
    mode_buttons.clear();
    console::line("[SLOTS] rebuild: " + std::to_string(project.modes.size()) + " modes");

    for (size_t i = 0; i < project.modes.size(); ++i) {
        const ModePtr& mode = project.modes[i];
        const SlotColours colours = slot_colours(i == app.active_slot(), !mode->steps.empty());
        ui::Button button(list_container, {{"text", slot_button_text(i, mode->name)},
                                           {"fg_color", colours.fill},
                                           {"text_color", colours.text},
                                           {"anchor", "w"},
                                           {"font", {"Consolas", 11, "bold"}},
                                           {"height", 25},
                                           {"corner_radius", 4},
                                           {"command", [this, i] { app.select_slot(i); }}});
        button.pack({{"fill", "x"}, {"padx", 8}, {"pady", {4, 4}}});
        console::line("[SLOTS] " + std::to_string(i) + ": " + mode->name);

        const auto configure = [this, mode] { app.configure_slot_template(slot_template_key(mode->name), mode); };
        button.bind("<Button-3>", configure);
        button.bind("<Button-2>", configure);
        ui::bind_tooltip(button, app.tooltips(),
                         [this, mode] { return slot_sync_tooltip(mode->is_uploaded, app.current_lang()); });
        mode_buttons.push_back(button);
    }

    // Whatever captions the slot commands were given since, they get their own back now
    // and twice more a little later; the first failure ends a pass quietly.
    const auto lock = [this] {
        try {
            show_slot_command_labels();
        } catch (const std::exception&) {
        }
    };
    lock();
    frame.after(150, lock);
    frame.after(800, lock);
}

}  // namespace korvelt
