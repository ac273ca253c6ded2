#pragma once
// What the biotope templates, the configurator and the active-template selector need of
// the main window (GUI thread only). Each view call does nothing while its view is missing.

#include <string>

#include "model/project.h"
#include "simulation/live_effects.h"
#include "simulation/weather_sync.h"
#include "ui/widget.h"
#include "util/json.h"

namespace korvelt {

class TemplatesHost {
public:
    virtual ~TemplatesHost() = default;
    // The owner of the dialogs.
    virtual ui::Widget window() const = 0;
    virtual Project& slot_project() = 0;
    virtual ModePtr active_mode() const = 0;
    // Makes `mode` (slot `index`) active without showing it anywhere yet.
    virtual void set_active_slot(size_t index, ModePtr mode) = 0;
    // Makes slot `index` active and shows it in every view.
    virtual void select_slot(size_t index) = 0;

    virtual void rebuild_slot_list() = 0;
    // The day editor's profile, and its redraw with `mode` (the active profile when null).
    virtual ModePtr editor_mode() const = 0;
    virtual void redraw_editor_with(const ModePtr& mode) = 0;
    virtual void show_steps_of(const ModePtr& mode) = 0;
    // Channel bars, monitor and editor cursor at that minute of the active profile.
    virtual void show_light_at(double minute) = 0;
    virtual void update_global_status_indicators() = 0;

    virtual void store_biotope_places(const BiotopePlaces& places) = 0;
    virtual bool profile_fading_enabled() const = 0;
    virtual void set_profile_fading_enabled(bool on) = 0;

    // Both return at once and send from workers of their own; both throw std::system_error
    // when no worker can be started.
    virtual void fade_led_channels(const ChannelLevels& targets, double duration_seconds) = 0;
    virtual void send_live_override(const Json& channels) = 0;
    // The controller's address as the IP field gives it now (the default one while blank).
    virtual std::string controller_address() const = 0;
    // The controller link's deletion of the active template; returns at once.
    virtual void delete_active_template() = 0;
    virtual void log_message(const std::string& message, const std::string& level) = 0;
};

}  // namespace korvelt
