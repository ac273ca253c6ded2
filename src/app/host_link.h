/*
 * Adapts a single VantorApp to the host interfaces of the components, so that they depend on small
 * abstract classes and not on the window. Calls come in through an interface and become a read of
 * the window's state, a call to one of its commands, or a call to one of its parts. Values are
 * fetched at the moment of the call, so a component sees the present project, slot and language
 * without being told of a change. The IP text and its mutex are the only state kept here besides
 * the reference to the window. The inline forwards mostly test nothing, so the part they reach has
 * to exist.
 */
#pragma once
// The one object through which the components reach the main window: it answers each
// component's host interface from the window's state and commands.

#include <mutex>

#include "app/vantor_app.h"
#include "assistant/assistant_host.h"
#include "assistant/dictation.h"
#include "controller/board_search_host.h"
#include "controller/hardware_network_manager.h"
#include "controller/link_host.h"
#include "controller/manual_time_dialog.h"
#include "documents/project_document.h"
#include "editor/editor_host.h"
#include "i18n/language_switch.h"
#include "installer/hardware_installer.h"
#include "mainwindow/toolbar_buttons.h"
#include "profiles/profile_files_host.h"
#include "provisioning/device_management.h"
#include "sidebars/mode_sidebar.h"
#include "sidebars/right_sidebar.h"
#include "simulation/live_effects.h"
#include "simulation/verdigo_engine.h"
#include "slots/channel_bars.h"
#include "slots/slot_commands.h"
#include "templates/templates_host.h"

namespace korvelt {

// Being nested in VantorApp, it may use the window's private members. Where several bases declare
// a virtual function with the same signature, the one override here answers for all of them, so a
// change to it reaches each of those components.
class VantorApp::HostLink final : public EditorHost,
                                  public TooltipService,
                                  public ProfileFilesHost,
                                  public ModeSidebarHost,
                                  public ChannelBarsHost,
                                  public SlotsHost,
                                  public RightSidebarHost,
                                  public CareEngineHost,
                                  public EffectsHost,
                                  public ControllerLinkHost,
                                  public BoardSearchHost,
                                  public ManualTimeHost,
                                  public TemplatesHost,
                                  public InstallerHost,
                                  public DeviceManagementHost,
                                  public LanguageSwitchHost,
                                  public AssistantHost,
                                  public DictationHost,
                                  public ProjectLoadWindow {
public:
    // Only stores the reference and reads nothing from the window, so it can be created before the
    // widgets. The window has to outlive it.
    explicit HostLink(VantorApp& app) : app_(app) {}

    // Day editor.
    ModePtr active_mode() const override { return app_.active_mode; }
    bool sim_running() const override { return app_.sim_running; }
    std::string current_lang() const override { return app_.current_lang; }
    void show_tooltip(int x_root, int y_root, const std::string& text) override {
        app_._show_tooltip(x_root, y_root, text);
    }
    void hide_tooltip() override { app_._hide_tooltip(); }
    void update_phase_widget(const std::string& phase, const std::string& next_phase, int par) override;
    void update_hardware_widget(double temp, int rssi, int led_load) override;

    // Profile files and the care engine.
    ui::Widget window() const override { return app_.root; }
    // A plain pointer without ownership, null when no mode is active. Use active_mode where the
    // mode has to be kept beyond the call.
    Mode* edited_mode() const override { return app_.active_mode.get(); }
    bool has_project() const override { return app_.project != nullptr; }
    // The list is a copy but its entries point to the project's own modes: adding to the list
    // changes nothing in the project, editing a mode does. Without a project the list is empty.
    std::vector<ModePtr> profile_slots() const override {
        return app_.project ? app_.project->modes : std::vector<ModePtr>{};
    }
    EffectSwitches effect_switches() const override;
    AcclimValues acclim_values() const override { return {app_.acclim_total_days, app_.acclim_start_time}; }
    DocumentPaths document_paths() const override;
    void log_message(const std::string& message, const std::string& level) override {
        app_.log_message(message, level);
    }
    void show_saved_profile() override;
    void import_document(const std::string& path, ui::Widget browser) override {
        app_._inline_file_selected(path, std::move(browser));
    }
    void apply_algae_guard() override { app_.apply_algae_guard(); }

    // Left and right panels.
    TooltipService& tooltips() override { return *this; }
    std::string tooltip_text(const std::string& key) const override;
    size_t active_slot() const override { return app_.active_slot_idx; }
    // Needs a loaded project, and the index counts in that project's slots. This takes the full
    // selection path, unlike set_active_slot, which only stores values.
    void select_slot(size_t index) override { app_.select_profile(app_.project->modes, index); }
    // Opens the popup for a given slot; the one-argument open_template_config_popup below passes
    // null for the slot.
    void configure_slot_template(const std::string& key, const ModePtr& mode) override {
        app_.open_template_config_popup(key, mode);
    }
    void ip_field_changed(const std::string& text) override;
    void start_hardware_setup() override { app_.start_hardware_setup_process(); }
    void setup_lab_override_button() override { app_.setup_lab_override_button(); }
    void open_wifi_popup() override { app_.open_wifi_popup(); }
    void add_slot() override { app_.add_mode(); }
    void rename_slot() override { app_.rename_mode(); }
    void delete_slot() override { app_.delete_mode(); }
    void copy_slot() override { app_.copy_mode(); }
    void edit_step(const StepPtr& step) override { app_.edit_step(step); }
    std::filesystem::path base_dir() const override { return app_.BASE_DIR; }
    // The window keeps ownership, and the result is null while there is no engine, so callers test
    // it at each use.
    VerdigoEngine* care_engine() override { return app_.verdigo.get(); }
    void open_ai_prompt_dialog() override { app_.open_ai_prompt_dialog(); }
    void toggle_acclimatization_mode() override { app_.toggle_acclimatization_mode(); }
    void toggle_clouds_simulation() override { app_.toggle_clouds_simulation(); }
    void toggle_storm_simulation() override { app_.toggle_storm_simulation(); }
    void sync_with_tropical_weather() override { app_.sync_with_tropical_weather(); }
    void apply_quick_template(const std::string& key) override { app_.apply_quick_template(key); }
    void open_template_config_popup(const std::string& key) override { app_.open_template_config_popup(key, nullptr); }
    // Reads through discovery without a test, so that object has to exist first. No value means
    // that no address is known; controller_address below returns a plain string in any case.
    std::optional<std::string> controller_ip() const override { return app_.discovery->controller_ip.get(); }

    // Slot commands and the channel bars.
    Project& slot_project() override { return *app_.project; }
    // Index and mode describe the same slot and have to be passed as a matching pair, for instance
    // index 2 with the third mode of the project. Nothing is redrawn here: the caller asks for the
    // slot list, the step list and the editor separately.
    void set_active_slot(size_t index, ModePtr mode) override {
        app_.active_slot_idx = index;
        app_.active_mode = std::move(mode);
    }
    void rebuild_slot_list() override;
    void refresh_step_list() override;
    void redraw_editor() override;
    void restyle_new_slot_button() override;

    // Fades and weather scenes (any thread).
    bool has_controller_link() const override { return app_.network_manager != nullptr; }
    void send_live_override(const Json& channels) override;

    // Controller link.
    void post(std::function<void()> fn) override;
    std::optional<std::string> ip_field_text() const override;
    void update_ring(const std::string& state, bool active) override;
    void show_warning(const std::string& title, const std::string& message) override;
    void show_error(const std::string& title, const std::string& message) override;
    // Of the three ways to write the address, this one locks the field, write_found_address keeps
    // its state, and replace_address_field leaves the state alone.
    void write_ip_field(const std::string& address) override;
    TelemetryDisplay telemetry_display() override;
    std::optional<std::string> selected_port() const override;

    // Board discovery and the time sync.
    std::optional<std::string> recorded_serial_port() const override;
    void write_found_address(const std::string& address) override;
    void replace_address_field(const std::string& address) override;
    void set_network_headers(const std::string& title, const std::string& name) override;
    // Runs Tk's pending redraw and layout work but handles no user input, so new texts can appear
    // during a longer step without a click starting another command in between.
    void flush_idle_tasks() override { app_.root.update_idletasks(); }
    // The same command as setup_lab_override_button, under the name that a different interface
    // uses.
    void relabel_setup_button() override { app_.setup_lab_override_button(); }
    void send_time_to_hardware(const Json& payload) override { app_._send_time_to_hardware(payload); }

    // Biotope templates and the controller's active template.
    ModePtr editor_mode() const override;
    // Hands the editor a particular mode, where redraw_editor passes null.
    void redraw_editor_with(const ModePtr& mode) override;
    void show_steps_of(const ModePtr& mode) override;
    void show_light_at(double minute) override { app_.handle_timeline_simulation_moved(minute); }
    void update_global_status_indicators() override { app_.update_global_status_indicators(); }
    // Replaces the whole table; places missing from the new one are not carried over.
    void store_biotope_places(const BiotopePlaces& places) override { app_.biotope_gps_matrix = places; }
    bool profile_fading_enabled() const override { return app_.profile_fading_enabled; }
    void set_profile_fading_enabled(bool on) override { app_.profile_fading_enabled = on; }
    void fade_led_channels(const ChannelLevels& targets, double duration_seconds) override {
        app_.fade_led_channels(targets, duration_seconds);
    }
    std::string controller_address() const override { return app_.target_ip_or_default(); }
    void delete_active_template() override;

    // The project document loader's live fade.
    std::optional<double> current_timeline_minutes() const override { return app_.current_timeline_minutes; }
    // The overload for the project loader: it turns the JSON object into the list that the other
    // fade overload takes. For example {"a": 40, "b": 75.5} becomes the pairs ("a", 40.0) and
    // ("b", 75.5).
    void fade_led_channels(const Json& target, double duration_seconds) override {
        ChannelLevels levels;
        // A value that is not a number throws here. As the fade starts only after the loop, such a
        // document moves no channel at all.
        for (auto it = target.begin(); it != target.end(); ++it) levels.emplace_back(it.key(), it.value().get<double>());
        app_.fade_led_channels(levels, duration_seconds);
    }

    // The USB installation.
    std::unique_ptr<HardwareNetworkManager> make_network_manager() override {
        // The new manager uses this object as its host, so it must not outlive it. It belongs to
        // the caller and is not stored in the window here, so has_controller_link does not change
        // through this call.
        return std::make_unique<HardwareNetworkManager>(*this);
    }

    // The system management (its address is controller_ip above).
    void store_board_identity(const std::string& hardware_id, const std::string& ssid) override {
        // Kept in the discovery object beside the address, so that the facts about the board are
        // read from one place.
        app_.discovery->hardware_id.set(hardware_id);
        app_.discovery->real_ssid.set(ssid);
    }
    // Passes the repair choice on; start_hardware_setup above calls the same command without
    // naming one.
    void start_hardware_setup_process(bool repair) override { app_.start_hardware_setup_process(repair); }

    // The language switch (app/language_switch.cpp).
    std::filesystem::path translations_path() const override;
    void set_current_lang(const std::string& code) override { app_.current_lang = code; }
    // Takes the entries by value so that the texts can be moved into the window's map.
    void set_active_tooltips(std::vector<std::pair<std::string, std::string>> entries) override;
    std::vector<ui::Widget> user_named_widgets() const override;
    ToolbarTargets toolbar_targets() const override;
    std::optional<ChannelBarTargets> channel_bar_targets() const override;
    void redraw_channel_bar(int ch) override;
    ui::Widget editor_hint_label() const override;
    std::optional<LeftPanelTargets> left_panel_targets() const override;
    void rebuild_step_list() override;
    std::optional<RightPanelTargets> right_panel_targets() const override;

    // The assistant (app/assistant.cpp); post, update_ring and log_message serve dictation too.
    void set_prompt_box(const std::string& path) override { app_.entry_ai_prompt = path; }
    void start_microphone_dictation() override { app_.start_microphone_dictation(); }
    bool open_ai_review_popup(const std::string& text_input) override { return app_.open_ai_review_popup(text_input); }
    std::filesystem::path presets_folder() const override { return app_.presets_dir; }
    std::filesystem::path last_path_file() const override;
    void add_assistant_profile(const ModePtr& mode) override;
    void write_prompt_box(const std::string& text) override;

private:
    // Since this is a reference, const methods can still reach the window for writing: const here
    // covers only the members of this class.
    VantorApp& app_;
    // The IP field's text as the GUI thread last saw it, for the controller link's workers.
    mutable std::mutex ip_mutex_;
    // Empty until the first ip_field_changed. Read and write it only with ip_mutex_ held; the
    // mutex is mutable because the reader is a const method.
    std::optional<std::string> ip_text_;
};

}  // namespace korvelt
