#pragma once
// Re-labelling the running window in another language from translations.json: the texts,
// looks and hover feedback of the toolbar, the channel bars, both side panels and the
// simulation panel, with the step list rebuilt on the way. Failures are reported on
// standard output, each where it happens; only the closing line goes to the log view.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/button.h"
#include "ui/combo_box.h"
#include "ui/hover.h"
#include "ui/label.h"
#include "ui/variable.h"

namespace korvelt {

// The widgets the switch re-labels; a null handle is a widget the window does not have.
struct ToolbarTargets {
    ui::Widget toolbar;
    ui::Button load, save, mix, upload, sync, clear;
};

struct ChannelBarTargets {
    ui::Widget channel_header, brightness_header;
    std::vector<ui::StringVar> name_fields;  // one per channel, in channel order
};

struct LeftPanelTargets {
    ui::Label device_header, slots_header, log_header;
    ui::Button slot_new, slot_name, slot_delete, slot_copy, wifi;
};

struct RightPanelTargets {
    std::uintptr_t identity = 0;  // the panel's, for the diagnostic line
    ui::Label ai_header, acclim_header, weather_header, templates_header;
    ui::Button open_ai;
    ui::Label duration_tag;
    ui::Button acclim_toggle;
    ui::ComboBox acclim_days;
    bool acclim_active = false;
    ui::Label cloud_drift, thunderstorm;
    ui::Button clouds_toggle, storm_toggle;
    bool clouds_active = false, storm_active = false;
    ui::Button marine, malawi;
};

// What the switch needs of the window (GUI thread). Each call reads the window as it is now.
class LanguageSwitchHost {
public:
    virtual ~LanguageSwitchHost() = default;
    virtual std::filesystem::path translations_path() const = 0;
    virtual void set_current_lang(const std::string& code) = 0;
    virtual void set_active_tooltips(std::vector<std::pair<std::string, std::string>> entries) = 0;
    virtual void log_message(const std::string& message, const std::string& level) = 0;
    virtual TooltipService& tooltips() = 0;
    // The top of the widget tree both walks start from.
    virtual ui::Widget window() const = 0;
    // Widgets that show the user's own words (the profile slots): the walks pass them over.
    virtual std::vector<ui::Widget> user_named_widgets() const = 0;

    virtual ToolbarTargets toolbar_targets() const = 0;
    virtual std::optional<ChannelBarTargets> channel_bar_targets() const = 0;
    virtual void redraw_channel_bar(int ch) = 0;
    // The day editor's repaint and its hint label (null when there is none).
    virtual void redraw_editor() = 0;
    virtual ui::Widget editor_hint_label() const = 0;
    virtual std::optional<LeftPanelTargets> left_panel_targets() const = 0;
    // A new step list in the left panel's step-list cell, showing the active profile.
    virtual void rebuild_step_list() = 0;
    virtual std::optional<RightPanelTargets> right_panel_targets() const = 0;
};

// The switch to the language `name` ("Deutsch", "Englisch", ...). Errors the switch leaves
// unguarded (a translations document or table of the wrong type) are thrown to the caller.
void switch_language(LanguageSwitchHost& host, const std::string& name);

}  // namespace korvelt
