// The left panel: its three headers, a new step list titled in the language, the four slot
// commands and the Wi-Fi button.

#include "i18n/relabel_steps.h"

namespace korvelt::relabel {

void left_panel(const SwitchRun& run) {
    const std::optional<LeftPanelTargets> panel = run.host.left_panel_targets();
    if (!panel) return;
    guarded(nullptr, [&] { set_text(panel->device_header, run.table.text(keys::LBL_GERAT)); });
    guarded(nullptr, [&] { set_text(panel->slots_header, run.table.text(keys::LBL_MODI)); });
    guarded(nullptr, [&] { set_text(panel->log_header, run.table.text(keys::LBL_STATUS_LOG)); });

    guarded("[REBUILD-PATH-ERROR]: ", [&run] { run.host.rebuild_step_list(); });

    guarded("[⚙️ Language-Engine] Sidebar-Override fehlgeschlagen: ", [&] {
        set_text(panel->slot_new, run.table.text(keys::BTN_NEW));
        set_text(panel->slot_name, run.table.text(keys::BTN_NAME));
        set_text(panel->slot_delete, run.table.text(keys::BTN_DELETE_SLOT));
        set_text(panel->slot_copy, run.table.text(keys::BTN_COPY));
    });
    guarded(nullptr, [&] { set_text(panel->wifi, run.table.text(keys::BTN_WIFI_CONFIG)); });
}

}  // namespace korvelt::relabel
