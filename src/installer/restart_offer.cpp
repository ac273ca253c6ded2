// The offer to start the studio afresh once an installation has come through.

#include "installer/restart_offer.h"

#include "installer/hardware_installer.h"
#include "tk/operation.h"
#include "ui/kit.h"
#include "util/console.h"
#include "util/convert.h"
#include "util/process.h"

namespace korvelt {

namespace {

void follow_parent(const ui::Toplevel& popup, const ui::Widget& parent) {
    if (!popup.winfo_exists()) return;
    ui::Toplevel(popup).geometry(restart_window_geometry(parent.winfo_rootx(), parent.winfo_rooty(), parent.winfo_width()));
}

}  // namespace

std::string restart_window_geometry(int root_x, int root_y, int width) {
    const long long x = root_x + floor_div(static_cast<long long>(width), 2LL) - 260;
    return "520x320+" + std::to_string(x) + "+" + std::to_string(root_y + 25);
}

void HardwareInstaller::restart_application() {
    log("⚡ [CYBER CORE] Setup sequence completed.");
    // The Wi-Fi dialog closed without values: the board got no wlan.json, so say how to give it one.
    if (wifi_ready)
        log("🌐 [NETWORK] WLAN matrix synchronized.");
    else
        log("📶 [NETWORK] The board has no Wi-Fi settings yet: give them with 📡 CHANGE WLAN in the ⚙️ SYSTEM "
            "MANAGEMENT.");
    log("🔄 [SYSTEM] Preparing Korvelt reboot...");
    if (!host_) throw std::logic_error("the restart offer needs the main window");
    ui::Widget parent = host_->window();
    ui::Toplevel popup(parent, {{"fg_color", "#050505"}});
    popup.title(RESTART_WINDOW_TITLE);
    popup.geometry("520x320");
    popup.geometry(restart_window_geometry(parent.winfo_rootx(), parent.winfo_rooty(), parent.winfo_width()));
    const std::string follower = parent.bind("<Configure>", [popup, parent] { follow_parent(popup, parent); });
    popup.attributes("-topmost", true);

    ui::Frame frame(popup, {{"fg_color", "#0A0A0F"}, {"corner_radius", 20}, {"border_width", 2}, {"border_color", "#00FFFF"}});
    frame.pack({{"fill", "both"}, {"expand", true}, {"padx", 15}, {"pady", 15}});
    ui::Label(frame, {{"text", "⚡ KORVELT // SYSTEM ONLINE"},
                      {"font", {"Orbitron", 22, "bold"}},
                      {"text_color", "#00FFFF"}})
        .pack({{"pady", {25, 15}}});
    const std::string network = wifi_ready ? "🌐 WLAN MATRIX SYNCHRONIZED"
                                           : "📶 NO WLAN ON THE BOARD YET\nGive it one: ⚙️ SYSTEM MANAGEMENT → 📡 CHANGE WLAN";
    ui::Label(frame, {{"text", network + "\n\n🔌 CONTROLLER REBOOT INITIATED\n\n⚡ Korvelt will restart now\n   to "
                                         "synchronize hardware state."},
                      {"font", {"Arial", 15}},
                      {"text_color", "#72FF00"}})
        .pack({{"pady", 10}});

    // The offer stays open, and the window lives on: while another installation or a write
    // to a board runs, the restart would cut it off half-way, so it is refused. Otherwise the
    // children the studio waits for end first, as when its window closes. Only this
    // window's follower goes: the other windows' handlers stay, so a failed start leaves
    // the studio as it was.
    auto restart_korvelt = [parent, follower, replace = replace_process, reporter = reporter_] {
        if (tk::busy_with()) {
            reporter->log(tk::refusal_line(RESTART), "warn");
            return;
        }
        try {
            ui::Widget(parent).unbind("<Configure>", follower);
        } catch (const std::exception&) {
        }
        end_running_children();
        const std::string error = replace(studio_restart_launch());
        console::error_line("❌ [SYSTEM] Restart failed: " + error);
    };
    ui::Button(frame, {{"text", "🚀 RESTART KORVELT"},
                       {"fg_color", "#FF9900"},
                       {"hover_color", "#FFCC00"},
                       {"text_color", "#000000"},
                       {"font", {"Arial", 14, "bold"}},
                       {"command", restart_korvelt}})
        .pack({{"pady", 25}, {"ipadx", 20}});
}

}  // namespace korvelt
