/*
 * Builds the main window, arms its start-up timers and takes it down again. The constructor
 * creates the subsystems around one host link, then the layout, and then fills the views from a
 * fresh project; restoring the registered slots waits for a timer. That order matters, since the
 * layout and the views use what was made before them. The destructor cuts the workers off before
 * the link disappears, whereas on_app_close ends the process without running it. Log routing, the
 * care engine's tick and the tooltip window are here too.
 */
#include "app/vantor_app.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "app/host_link.h"
#include "controller/hardware_network_manager.h"
#include "dialogs/messagebox.h"
#include "editor/day_schedule_editor.h"
#include "installer/hardware_installer.h"
#include "mainwindow/glow_indicator.h"
#include "mainwindow/info_widgets.h"
#include "mainwindow/light_preview.h"
#include "mainwindow/tooltip_position.h"
#include "provisioning/device_management.h"
#include "simulation/cloud_drift_engine.h"
#include "simulation/thunderstorm_engine.h"
#include "slots/channel_bars.h"
#include "tk/interp.h"
#include "ui/image.h"
#include "util/console.h"
#include "util/paths.h"
#include "util/process.h"

namespace korvelt {

namespace fs = std::filesystem;

EditorHost& VantorApp::editor_host() { return *host_link_; }

// Initialisation follows declaration order: root first, then the link, then the reporter that
// needs the link. log_ is declared after them, so neither constructor may log through this window.
VantorApp::VantorApp()
    : root(ui::Options{}),
      host_link_(std::make_unique<HostLink>(*this)),
      board_search_(std::make_shared<BoardSearchReporter>(static_cast<BoardSearchHost&>(*host_link_))) {
    dialogs::set_messagebox_parent(root);

    BASE_DIR = app_paths().base_dir;
    presets_dir = app_paths().presets_dir;

    root.title("Vantor Trelio Light Studio Pro v3.1");
    console::line("\n" + std::string(50, '=') + "\n🚨 [DEEP-SYSTEM-LOG] VantorApp Klasse wurde initialisiert!\n" +
                  std::string(50, '='));

    // Timer callbacks run from the Tk event loop, so the work armed here starts after construction
    // as long as no step below pumps events.
    tk::after(10, [this] { auto_discover_board(); });

    const fs::path icon = BASE_DIR / "korv_logo_org.png";
    // The icon is optional: a missing file or a throw, even from fs::exists, costs one console
    // line and start-up goes on.
    try {
        if (fs::exists(icon)) {
            root.iconphoto(true, ui::Image(icon.string()));
            console::line("[System] Globales PNG-Icon erfolgreich geladen.");
        } else {
            console::line("[System] Hinweis: '" + icon.string() + "' wurde nicht gefunden.");
        }
    } catch (const std::exception& e) {
        console::line(std::string("[System] Icon-Ladefehler (wird übersprungen): ") + e.what());
    }

    active_ch_var = "::korvelt::active_ch";
    // Tcl's set creates the variable but not its namespace, so ::korvelt must already exist in the
    // interpreter.
    tk::call({"set", active_ch_var, 0});

    root.geometry("1550x1020");
    root.minsize(1400, 950);
    ui::set_appearance_mode("dark");
    root.configure({{"fg_color", "#1a1a2e"}});

    project = std::make_shared<Project>();
    active_slot_idx = 0;
    active_mode = project->mode();

    network_manager = std::make_unique<HardwareNetworkManager>(*host_link_);
    live_effects = std::make_shared<LiveEffects>(*host_link_);
    hardware_installer = std::make_unique<HardwareInstaller>(*host_link_, BASE_DIR);
    device_management = std::make_unique<DeviceManagement>(*host_link_);
    effects_engine = std::make_shared<CloudDriftEngine>();
    thunder_engine = std::make_unique<ThunderstormEngine>();
    // Both names share one engine. Replacing only one of them would split the cloud state in two.
    cloud_engine = effects_engine;

    _update_board_clock_loop();
    tk::after(1500, [this] { switch_system_language("Englisch"); });

    // Weight 0 holds the left column at its natural width, at least 260; spare width goes to
    // column 1 and spare height to row 1.
    root.grid_columnconfigure(0, {{"weight", 0}, {"minsize", 260}});
    root.grid_columnconfigure(1, {{"weight", 1}});
    root.grid_rowconfigure(0, {{"weight", 0}, {"minsize", 65}});
    root.grid_rowconfigure(1, {{"weight", 1}});

    verdigo = std::make_unique<VerdigoEngine>(*host_link_);
    char engine[64];
    std::snprintf(engine, sizeof engine, "VerdigoEngine@%p", static_cast<void*>(verdigo.get()));
    console::line(std::string("VERDIGO START: ") + engine);
    tk::after(1000, [this] { _verdigo_tick(); });

    _build_layout();
    // sidebar and step_list are null until _build_layout has run, so neither line may move above
    // it.
    sidebar->rebuild_profile_list(*project);
    step_list->refresh_steps(active_mode);
    tk::after(50, [this] { _auto_load_at_start(); });
    _global_ui_button_guard();
}

// The workers report through the host link, which goes before the members declared ahead of
// it: they are cut off first, the effects before the link they send through.
VantorApp::~VantorApp() {
    // Both objects are shared, so a worker may hold them past this window and dropping our pointer
    // would not be enough. The manager has a single owner, and reset ends it while the link still
    // exists.
    board_search_->detach();
    live_effects->detach();
    network_manager.reset();
}

void VantorApp::log_message(const std::string& message, const std::string& level) { log_.log(message, level); }

void VantorApp::attach_log_view(const ui::TextBox& view) {
    log_.set_view([view](const std::string& line, const std::string& level) {
        append_to_text_view(view, line, level);
    });
}

// Nothing a tick throws stops the timer.
void VantorApp::_verdigo_tick() {
    try {
        if (!verdigo) throw std::logic_error("the window has no care engine");
        verdigo->tick();
    } catch (const std::exception& e) {
        console::line(std::string("Verdigo ERROR: ") + e.what());
    } catch (...) {
        console::line("Verdigo ERROR: unknown error");
    }
    // Armed again only after the tick is done, so ticks never overlap and the period is one second
    // plus the tick's own time.
    tk::after(1000, [this] { _verdigo_tick(); });
}

void VantorApp::_show_tooltip(int x_root, int y_root, const std::string& text) {
    // The tooltip has one fixed Tk path, and creating a toplevel on a path in use fails. Hiding
    // first also means that an empty text just closes the old tooltip.
    _hide_tooltip();
    if (text.empty()) return;
    tooltip_win = ".korvelt_tooltip";
    tk::call({"toplevel", tooltip_win});
    tk::call({"wm", "overrideredirect", tooltip_win, 1});
    tk::call({"label", tooltip_win + ".l", "-text", text, "-justify", "left", "-background", "#252540", "-foreground",
              "#ffffff", "-relief", "solid", "-borderwidth", 1, "-font", ui::Font("Consolas", 9).name(), "-padx", 6,
              "-pady", 3});
    tk::call({"pack", tooltip_win + ".l"});
    // Placed once its size is known, so that it stays on the screen.
    const auto winfo = [this](const char* what) { return tk::to_int(tk::call({"winfo", what, tooltip_win + ".l"})); };
    // The requested size is known before the window is drawn, when its actual width would still
    // read 1.
    const auto [x, y] = tooltip_position(x_root, y_root, winfo("reqwidth"), winfo("reqheight"), winfo("screenwidth"),
                                         winfo("screenheight"));
    // x 300 and y 200 give "+300+200". A negative x of -5 gives "+-5", which Tk takes as 5 beyond
    // the left edge.
    tk::call({"wm", "geometry", tooltip_win, "+" + std::to_string(x) + "+" + std::to_string(y)});
}

void VantorApp::_hide_tooltip() {
    if (tooltip_win.empty()) return;
    tk::try_call({"destroy", tooltip_win});
    // The empty path marks that no tooltip is open, so a second call returns early.
    tooltip_win.clear();
}

void on_app_close() {
    end_running_children();  // an esptool or a scan a worker waits for would hold its port on
    if (tk::initialized()) {
        tk::try_call({"wm", "withdraw", "."});
        tk::try_call({"destroy", "."});
    }
    // _exit skips destructors, exit handlers and stdio flushing, so ~VantorApp does not run on
    // this path.
    _exit(0);  // every line was flushed as it was written
}

}  // namespace korvelt
