// Playing the edited day: PLAY/PAUSE, speed, RESET and the 40 ms tick, which shows each
// simulated minute and streams it to the controller.

#include <chrono>

#include "app/vantor_app.h"
#include "editor/day_schedule_editor.h"
#include "mainwindow/glow_indicator.h"
#include "mainwindow/info_widgets.h"
#include "net/controller_address.h"
#include "net/udp_sender.h"
#include "sidebars/mode_sidebar.h"
#include "sidebars/right_sidebar.h"
#include "net/controller_protocol.h"
#include "simulation/playback.h"
#include "util/console.h"
#include "util/convert.h"

namespace korvelt {

namespace {

constexpr std::chrono::milliseconds STREAM_SEND_LIMIT{50};

void show_pause_button(ui::Button& b) {
    b.configure({{"text", "⏸ PAUSE"}, {"fg_color", "#3A3A60"}, {"text_color", "#FFBB22"}, {"width", 80}});
}

std::string levels_text(const std::vector<double>& levels) {
    std::string text = "[";
    for (size_t i = 0; i < levels.size(); ++i) text += (i ? ", " : "") + number_text(levels[i]);
    return text + "]";
}

}  // namespace

void VantorApp::toggle_simulation() {
    if (sim_running) {
        sim_running = false;
        if (cyber_ring) cyber_ring->set_simulation_mode(false);
        _show_play_button_idle();
        _cancel_sim_tick();
        log_message("Simulation paused.");
        return;
    }
    sim_running = true;
    if (!btn_sim_play.is_null()) show_pause_button(btn_sim_play);
    if (cyber_ring) cyber_ring->set_simulation_mode(true);
    // Play starts at the cursor, read back from its x as an even minute.
    _sim_float = curve_editor && curve_editor->_sim_x ? curve_editor->_x_to_min(*curve_editor->_sim_x) : 0.0;
    log_message("Simulation started (Speed: " + speed_var.get() + ").");
    _sim_tick();
}

void VantorApp::change_sim_speed(const std::string& val) { sim_speed = parse_sim_speed(val); }

void VantorApp::reset_simulation() {
    sim_running = false;
    _show_play_button_idle();
    _rewind_simulation();
}

void VantorApp::_cancel_sim_tick() {
    tk::cancel(sim_job);
    sim_job = 0;
}

void VantorApp::_rewind_simulation() {
    _cancel_sim_tick();
    _sim_float = 0.0;
    if (curve_editor) curve_editor->set_sim_position(0);
    handle_timeline_simulation_moved(0);
    lbl_sim_time.configure({{"text", "00:00"}});
}

void VantorApp::_sim_tick() {
    sim_job = 0;  // this call is the pending one, or there was none
    if (!sim_running) return;

    // The cursor moves at once; its repaint is left to the display below, which draws the
    // same position, so that one repaint serves both.
    const unsigned long repaints = curve_editor ? curve_editor->redraw_count() : 0;
    auto repaint_cursor_if_needed = [&] {
        if (curve_editor && curve_editor->redraw_count() == repaints) curve_editor->redraw();
    };
    try {
        if (!advance_sim_minute(_sim_float, sim_speed)) {
            _end_simulated_day();
            return;
        }
        const int current_min = static_cast<int>(_sim_float);
        lbl_sim_time.configure({{"text", clock_text(current_min)}});
        if (curve_editor) curve_editor->place_sim_cursor(current_min);

        const bool clouds = right_sidebar && right_sidebar->clouds_active && cloud_engine;
        PlaybackFrame frame = playback_frame(_sim_float, active_mode.get(), clouds ? cloud_engine.get() : nullptr);
        // An empty level list has no mean for the toolbar's load read-out.
        if (!frame.led_load) console::line("LED LOAD UPDATE ERROR: no channel levels to average");
        else if (right_aquaristik_widget) right_aquaristik_widget->update_hardware(38.0, -54, *frame.led_load);

        handle_timeline_simulation_moved(frame.current_min, frame.levels);
        repaint_cursor_if_needed();
        _stream_sim_to_hardware(frame.levels);
    } catch (const std::exception& e) {
        // A broken schedule stops the playback as PAUSE would, instead of leaving it stalled.
        repaint_cursor_if_needed();
        sim_running = false;
        if (cyber_ring) cyber_ring->set_simulation_mode(false);
        _show_play_button_idle();
        log_message(std::string("❌ Simulation stopped: ") + e.what(), "err");
        return;
    }
    sim_job = tk::after(SIM_TICK_MS, [this] { _sim_tick(); });
}

void VantorApp::_end_simulated_day() {
    sim_running = false;
    // The pause background stays: only text, colour and width change.
    if (!btn_sim_play.is_null())
        btn_sim_play.configure({{"text", "▶ PLAY"}, {"text_color", "#00CC66"}, {"width", 80}});
    _rewind_simulation();
    if (cyber_ring) {
        cyber_ring->set_simulation_mode(false);
        cyber_ring->update_status("READY", false);
    }
    log_message("🏁 Daylight simulation completed. The 24-hour timeline has finished.", "info");
}

void VantorApp::_stream_sim_to_hardware(const std::vector<double>& brightness_list) {
    console::line("📤 STREAM FUNCTION CALLED");
    console::line("📤 VALUES: " + levels_text(brightness_list));
    const std::string target_ip = target_ip_or_default();
    try {
        if (const auto datagram = net::live_stream_datagram(brightness_list))
            net::send_udp_datagram(target_ip, net::controller_udp_port(), *datagram, STREAM_SEND_LIMIT);
    } catch (const std::exception&) {
        // A lost datagram is replaced by the next tick's.
    }
}

}  // namespace korvelt
