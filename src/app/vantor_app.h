#pragma once
// The main window object: the studio's one root window and the hub through which the
// components find each other. Components reach it only through their own host interfaces,
// which one link object answers (app/host_link.h); its operations call the subsystems' logic.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/log_sink.h"
#include "controller/board_discovery.h"
#include "editor/editor_host.h"
#include "model/mode.h"
#include "model/project.h"
#include "simulation/live_effects.h"
#include "simulation/weather_sync.h"
#include "slots/slot_commands.h"
#include "tk/events.h"
#include "ui/button.h"
#include "ui/combo_box.h"
#include "ui/frame.h"
#include "ui/label.h"
#include "ui/progress_bar.h"
#include "ui/text_box.h"
#include "ui/variable.h"
#include "ui/window.h"
#include "util/clock.h"
#include "util/json.h"

namespace korvelt {

class HardwareNetworkManager;
class HardwareInstaller;
class DeviceManagement;
class CloudDriftEngine;
class ThunderstormEngine;
class VerdigoEngine;
class ModernModeSidebar;
class RightProControlSidebar;
class DayScheduleEditor;
class ChannelBarsWidget;
class ModernStepList;
class CyberGlowIndicator;
class AquaristikLeftWidget;
class AquaristikRightWidget;
class LightPreviewWindow;
class AudioSource;

class VantorApp {
public:
    VantorApp();
    ~VantorApp();
    VantorApp(const VantorApp&) = delete;
    VantorApp& operator=(const VantorApp&) = delete;

    // Log sink (any thread).
    void log_message(const std::string& message, const std::string& level = "info");
    // From now on lines go to this read-only text box.
    void attach_log_view(const ui::TextBox& view);
    // What the day editor asks of this window.
    EditorHost& editor_host();

    // Start-up restore of the registered profile slots.
    void _auto_load_at_start();
    void _delayed_kaltstart_rendering();

    // Timers armed by the constructor.
    void auto_discover_board();
    void _update_board_clock_loop();
    void _verdigo_tick();
    void switch_system_language(const std::string& name);

    // Layout and displays (app/layout.cpp, app/toolbar_layout.cpp, app/live_displays.cpp).
    void _build_layout();
    void _build_toolbar();
    void _global_ui_button_guard();
    // The play button's look while the simulation is stopped.
    void _show_play_button_idle();
    // MIX: one more live preview of the light at the editor's cursor.
    void open_light_preview();
    // The active mode's levels at the minute under the editor's simulation cursor (minute 0
    // before the cursor was placed), read anew at each call.
    std::vector<int> cursor_brightness() const;
    // The slot push menu at a screen position.
    void _show_context_menu(int x_root, int y_root);
    // Up to five levels into the channel monitor; the step count with the effects on; the
    // widget list holding the monitor bars, in the log.
    void update_dashboard_bars(const std::vector<Json>& pwm_values);
    void update_live_timestep_counter();
    void _detect_dashboard_bar_names();

    // The board on the network (app/board_discovery.cpp): the setup button's face for the
    // discovery state: System Management after a find, the search under way, else Setup.
    void setup_lab_override_button();

    // The board's clock (app/board_clock.cpp): SYNC from the computer's clock, with its
    // flash on the toolbar label; the manual dialog on a right click; the one sender of
    // both, which reads the address field now and sends on a worker.
    void sync_time_auto();
    void open_manual_time_popup();
    void _send_time_to_hardware(const Json& payload);

    // The Wi-Fi dialog of the window's own controller link (app/controller_commands.cpp).
    void open_wifi_popup();
    // The light-curve assistant (app/assistant.cpp): the prompt dialog, the review of a
    // description (its plan, then the review popup) and voice dictation into the dialog.
    void open_ai_prompt_dialog();
    bool open_ai_review_popup(const std::string& text_input);
    void start_microphone_dictation();

    // Biotope templates (app/templates.cpp): a biotope's profile made or selected, the
    // configurator of a template or slot, and the controller's active template chosen
    // (with its toast) or deleted.
    bool apply_quick_template(const std::string& template_type);
    void open_template_config_popup(const std::string& template_type, const ModePtr& active_mode_override = nullptr);
    void open_active_template_selector();
    void show_template_activated(const std::string& name);
    void confirm_delete_active_template();

    // Profile slots (app/profile_slots.cpp): the active slot shown in every view (an index
    // past the list changes nothing), the indicators of the shown profile's effects, the
    // left panel's slot commands, and the hand-over between step list, bars and editor.
    void select_profile(const std::vector<ModePtr>& modes, size_t index);
    void update_global_status_indicators();
    void add_mode();
    void copy_mode();
    void rename_mode();
    void delete_mode();
    SlotFolders slot_folders() const;
    // The step becomes the editor's selection, with the cursor and the light at its minute.
    void edit_step(const StepPtr& step);
    // A level set on a channel bar goes into the editor's selected step of the active profile.
    void handle_bar_widget_change(int ch_idx, int pct_value);
    // The active mode in the step list, the day editor and the light at minute 0.
    void _show_active_mode();
    // The one way the light of a minute reaches the screen: channel bars, editor cursor and
    // monitor, acclimatized. Levels are the mode's own at that minute unless given.
    void handle_timeline_simulation_moved(double minute, std::optional<std::vector<double>> brightness_override = {});
    void handle_editor_data_mutated();

    // Playback of the simulated day (app/simulation_playback.cpp): PLAY/PAUSE, the speed
    // selector, RESET, the 40 ms tick and its datagram to the controller.
    void toggle_simulation();
    void change_sim_speed(const std::string& val);
    void reset_simulation();
    void _sim_tick();
    void _end_simulated_day();
    void _cancel_sim_tick();
    // Back to minute 0 with nothing pending: clock, cursor and displays.
    void _rewind_simulation();
    void _stream_sim_to_hardware(const std::vector<double>& brightness_list);
    // The IP field's text without blanks, or the default address while it is blank or missing.
    std::string target_ip_or_default() const;

    // Fish acclimatization (app/acclimatization.cpp): the switch and the display's ramp.
    void toggle_acclimatization_mode();
    std::vector<double> get_acclimatized_brightness(const std::vector<double>& levels);

    // Cloud, storm and algae-guard switches (app/effect_switches.cpp).
    void toggle_clouds_simulation();
    void toggle_storm_simulation();
    void apply_algae_guard();

    // Effects that drive the controller directly (app/live_effects.cpp): channel fades and
    // the tropical-weather sync, each on workers of its own.
    void fade_led_channels(const ChannelLevels& target_channels, double duration_seconds);
    void sync_with_tropical_weather();
    // What a weather run reads of the window, copied on the GUI thread.
    WeatherSnapshot weather_snapshot() const;

    // Profile files (the panels and popups are in profiles/): the export builder, SAVE (left click), SAVE AS
    // (right click), the LOAD browser and its import, the project save dialog, the reload of
    // the registered profiles and the quick-load of an autosave file. The two panels are laid
    // over this window and kept nowhere on it.
    Json build_current_export_data() const;
    void ZWECK_CYBERPUNK_SAVE_CURRENT();
    void ZWECK_CYBERPUNK_SAVE_NEU();
    void ZWECK_CYBERPUNK_LOAD_NEU(std::optional<std::string> current_dir = std::nullopt);
    void _inline_file_selected(const std::string& filepath, ui::Widget ui_overlay = {});
    void save_project_dialog(std::optional<std::string> current_dir = std::nullopt);
    void _execute_cyberpunk_save(ui::Widget panel, const ui::Widget& entry, const std::string& folder);
    void reload_autoload_profiles();
    ModePtr load_mode_from_json(const Json& document);
    // A project document read into a new project (not installed), the controller then faded
    // to its first profile's light at `current_timeline_minutes`.
    ProjectPtr load_project_from_json(const std::filesystem::path& file);
    void load_profile_from_file(const std::string& file_path);

    // Controller commands of the window (app/controller_commands.cpp): one slot pushed through
    // the manager's upload, the window's own upload, the USB setup start and the wipe of
    // every slot stored on the board.
    void push_single_slot(size_t index, const ModePtr& mode);
    void execute_hybrid_upload(std::optional<Json> json_payload_data = std::nullopt);
    void start_hardware_setup_process(bool repair = false);
    void clear_controller_hardware();

    // Tooltip window at a screen position (moved off the pointer).
    void _show_tooltip(int x_root, int y_root, const std::string& text);
    void _hide_tooltip();

    ui::Root root;
    std::filesystem::path BASE_DIR;
    std::filesystem::path presets_dir;
    std::string active_ch_var;  // Tk variable holding the selected channel

    std::shared_ptr<Project> project;
    size_t active_slot_idx = 0;
    ModePtr active_mode;  // the mode being edited and shown
    // The timeline minute the project loader fades to; no control sets it yet (06:45 then).
    std::optional<double> current_timeline_minutes;

    bool sim_running = false;
    tk::TimerId sim_job = 0;
    int sim_speed = 1;
    double _sim_float = 0.0;

    std::unique_ptr<HardwareNetworkManager> network_manager;
    std::unique_ptr<HardwareInstaller> hardware_installer;
    std::unique_ptr<DeviceManagement> device_management;
    std::shared_ptr<CloudDriftEngine> effects_engine;
    std::shared_ptr<CloudDriftEngine> cloud_engine;  // the same engine
    std::unique_ptr<ThunderstormEngine> thunder_engine;
    std::optional<long long> current_random_storm_time;  // minute of the last storm step placed

    bool acclim_active = false;
    // Numbers as a restored document stored them: 14 stays a whole number when written back.
    Json acclim_start_time = 0.0;
    Json acclim_total_days = 7.0;
    std::function<double()> wall_clock = unix_time_now;  // Unix seconds; tests set their own

    std::map<std::string, std::string> active_tooltips;
    std::string current_lang = "en";

    std::unique_ptr<VerdigoEngine> verdigo;
    // The fades' and weather runs' way to the log and the controller, with the table of the
    // levels the last fade ended on.
    LiveEffectsPtr live_effects;
    std::optional<BiotopePlaces> biotope_gps_matrix;  // made by the biotope templates
    // Whether a new biotope profile fades the controller to its peaks; the configurator's
    // apply sets it from its smooth-fading switch.
    bool profile_fading_enabled = true;

    // Set by the layout.
    std::unique_ptr<ModernModeSidebar> sidebar;
    std::unique_ptr<RightProControlSidebar> right_sidebar;
    std::unique_ptr<DayScheduleEditor> curve_editor;
    std::unique_ptr<ChannelBarsWidget> bars_widget;
    std::unique_ptr<CyberGlowIndicator> cyber_ring;
    std::unique_ptr<AquaristikLeftWidget> left_aquaristik_widget;
    std::unique_ptr<AquaristikRightWidget> right_aquaristik_widget;
    std::vector<std::unique_ptr<LightPreviewWindow>> light_previews;  // open and closed ones
    ModernStepList* step_list = nullptr;  // owned by the left panel
    ui::Frame toolbar, hardware_control_container;
    ui::Image app_logo_img;  // empty without the logo file
    ui::Label lbl_logo_brand;
    ui::Button btn_save_json, btn_load_json, btn_live_mix;
    ui::Button btn_upload, btn_time_sync, btn_clear_hw, btn_set_active;
    ui::Label lbl_board_clock, lbl_developer_footer;
    ui::Frame right_workspace, sim_panel, monitor_panel;
    ui::Button btn_sim_play;
    ui::Label lbl_sim_time;
    ui::StringVar speed_var;
    ui::ComboBox speed_cb;
    std::vector<ui::ProgressBar> monitor_bars;
    std::vector<ui::Label> monitor_pct_labels;
    std::string tooltip_win;  // Tk path of the open tooltip, empty when none
    std::string entry_ai_prompt;  // Tk path of the newest prompt dialog's text box, empty before the first
    // Where dictation takes its sound; the default microphone unless a test plays a recording.
    std::function<std::unique_ptr<AudioSource>()> microphone;

    // What the start-up discovery found (controller_ip, board_found, ...), shared with its worker.
    std::shared_ptr<DiscoveryRecord> discovery = std::make_shared<DiscoveryRecord>();

    // Answers the components' host interfaces (app/host_link.h).
    class HostLink;

private:
    std::unique_ptr<HostLink> host_link_;
    BoardSearchReporterPtr board_search_;  // the discovery's and the time sync's way back
    std::vector<std::pair<std::string, std::string>> restore_log_;
    bool restore_loaded_anything_ = true;
    LogSink log_;
};

// Ends the process at once with status 0 (the window's close request).
[[noreturn]] void on_app_close();

}  // namespace korvelt
