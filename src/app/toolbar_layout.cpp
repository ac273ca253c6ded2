// The toolbar across the top of the main window: logo, SAVE, LOAD and MIX at the left, the two
// read-outs with the status ring between them, and the controller block at the right edge.

#include "app/host_link.h"
#include "controller/hardware_network_manager.h"
#include "mainwindow/glow_indicator.h"
#include "mainwindow/info_widgets.h"
#include "mainwindow/toolbar_buttons.h"
#include "mainwindow/toolbar_logo.h"
#include "tk/interp.h"
#include "ui/variable.h"

namespace korvelt {

namespace {

// A tooltip read from the window's mapping each time the pointer enters.
std::function<std::string()> tooltip_text(const VantorApp::HostLink& link, const ToolbarButtonLook& look) {
    // A fixed text wins over a key. It is copied into the closure, so the callback does not depend
    // on the look staying alive.
    if (look.tooltip) return [text = std::string(look.tooltip)] { return text; };
    // The key is copied but the link is held by reference, so the link must outlive every button
    // that carries this callback.
    return [&link, key = std::string(look.tooltip_key)] { return link.tooltip_text(key); };
}

}  // namespace

void VantorApp::_build_toolbar() {
    // This conversion to a base needs the complete HostLink type, hence the include of
    // app/host_link.h; the window's header only declares the class.
    TooltipService& tooltips = *host_link_;
    // Captures by reference, which holds because the lambda is called only within this function.
    // Do not store it or hand it to a callback.
    auto hover = [&](ui::Button& button, const ToolbarButtonLook& look) {
        bind_hover_feedback(button, look, tooltip_text(*host_link_, look), tooltips);
    };

    // Children packed to the left appear in the order of their pack calls, so moving a block below
    // also moves its widgets on screen.
    toolbar = ui::Frame(root, {{"fg_color", "#141426"}, {"height", 105}, {"corner_radius", 0}});
    toolbar.grid({{"row", 0}, {"column", 0}, {"columnspan", 3}, {"sticky", "ew"}});
    // Only grid propagation: the packed children still set the height, or the lowest button
    // would be cut off.
    toolbar.grid_propagate(false);

    // BASE_DIR has to be filled by now; the constructor sets it before it builds the layout.
    ToolbarLogo logo = make_toolbar_logo(toolbar, BASE_DIR / "korv_logo_org.png");
    app_logo_img = logo.image;
    lbl_logo_brand = logo.label;

    btn_save_json = make_toolbar_button(toolbar, SAVE_LOOK);
    btn_save_json.configure({{"command", [this] { ZWECK_CYBERPUNK_SAVE_CURRENT(); }}});
    btn_save_json.pack({{"side", "left"}, {"padx", 3}, {"pady", 12}});
    hover(btn_save_json, SAVE_LOOK);
    // The command option answers the left button only, so SAVE AS needs its own binding for button
    // 3. The hint for it is registered next, as a second hover text on the same button.
    btn_save_json.bind("<Button-3>", [this] { ZWECK_CYBERPUNK_SAVE_NEU(); });
    bind_hover_feedback(btn_save_json, SAVE_LOOK, [] { return std::string(SAVE_RIGHT_CLICK_HINT); }, tooltips);

    btn_load_json = make_toolbar_button(toolbar, LOAD_LOOK);
    btn_load_json.configure({{"command", [this] { ZWECK_CYBERPUNK_LOAD_NEU(); }}});
    btn_load_json.pack({{"side", "left"}, {"padx", 3}, {"pady", 12}});
    hover(btn_load_json, LOAD_LOOK);

    btn_live_mix = make_toolbar_button(toolbar, MIX_LOOK);
    btn_live_mix.configure({{"command", [this] { open_light_preview(); }}});
    btn_live_mix.pack({{"side", "left"}, {"padx", {3, 10}}, {"pady", 12}});
    hover(btn_live_mix, MIX_LOOK);

    left_aquaristik_widget = std::make_unique<AquaristikLeftWidget>(toolbar);
    // Both read-outs expand and so share the spare width, which keeps the ring between them. The
    // gap to the ring is at least 65: 50 of padding on this side plus the ring's own 15. The right
    // read-out mirrors it with {50, 0}.
    left_aquaristik_widget->frame.pack(
        {{"side", "left"}, {"expand", true}, {"fill", "y"}, {"padx", {0, 50}}, {"pady", {36, 0}}});

    // The ring reads the speed selection, made later with the simulation panel.
    cyber_ring = std::make_unique<CyberGlowIndicator>(toolbar, 75, [this]() -> std::optional<std::string> {
        // An empty variable gives the ring no value at all, so it must cope with nullopt until the
        // speed selector exists.
        if (speed_var.empty()) return std::nullopt;
        return speed_var.get();
    });
    // The canvas is a plain Tk path and not a ui widget, so it is packed by a direct Tcl command.
    // The padding pair must then be a Tcl list: 32 above, 0 below.
    tk::call({"pack", cyber_ring->canvas, "-side", "left", "-padx", 15, "-pady", tk::list_text({32, 0})});

    right_aquaristik_widget = std::make_unique<AquaristikRightWidget>(toolbar);
    right_aquaristik_widget->frame.pack(
        {{"side", "left"}, {"expand", true}, {"fill", "y"}, {"padx", {50, 0}}, {"pady", {36, 0}}});

    hardware_control_container = ui::Frame(toolbar, {{"fg_color", "transparent"}});
    hardware_control_container.pack({{"side", "right"}, {"fill", "y"}, {"padx", {10, 20}}, {"pady", 2}});
    // Equal weights let the three buttons of row 1 share extra width evenly; the clock label and
    // the last button span all three columns.
    for (int column = 0; column < 3; ++column)
        hardware_control_container.grid_columnconfigure(column, {{"weight", 1}});

    lbl_board_clock = ui::Label(hardware_control_container, {{"text", "🛰️ CHIP TIME: LOADING..."},
                                                             {"font", {"Consolas", 10, "bold"}},
                                                             {"text_color", "#00FFCC"},
                                                             {"anchor", "center"}});
    lbl_board_clock.grid(
        {{"row", 0}, {"column", 0}, {"columnspan", 3}, {"padx", 10}, {"pady", {2, 0}}, {"sticky", "ew"}});

    // network_manager must exist before this runs, because the raw pointer is copied into the
    // command. If the manager were replaced later, this command would have to be set again.
    btn_upload = make_toolbar_button(hardware_control_container, UPLOAD_LOOK);
    // The manager that exists now is the one the button uploads through.
    btn_upload.configure({{"command", [manager = network_manager.get()] { manager->execute_hybrid_upload(); }}});
    btn_upload.grid({{"row", 1}, {"column", 0}, {"padx", {10, 4}}, {"pady", {18, 5}}, {"sticky", "ew"}});
    hover(btn_upload, UPLOAD_LOOK);
    // Root coordinates are relative to the screen, as _show_context_menu expects; the event's
    // widget coordinates would put the menu in the wrong place.
    btn_upload.bind("<Button-3>", [this](const ui::Event& e) { _show_context_menu(e.x_root, e.y_root); });

    btn_time_sync = make_toolbar_button(hardware_control_container, SYNC_LOOK);
    btn_time_sync.configure({{"command", [this] { sync_time_auto(); }}});
    // Inner paddings of 4 and 4 leave 8 between neighbouring buttons, while the outer 10 lines the
    // row up with the label above and the wide button below.
    btn_time_sync.grid({{"row", 1}, {"column", 1}, {"padx", 4}, {"pady", {18, 5}}, {"sticky", "ew"}});
    hover(btn_time_sync, SYNC_LOOK);
    btn_time_sync.bind("<Button-3>", [this] { open_manual_time_popup(); });

    btn_clear_hw = make_toolbar_button(hardware_control_container, DELETE_LOOK);
    btn_clear_hw.configure({{"command", [this] { confirm_delete_active_template(); }}});
    btn_clear_hw.grid({{"row", 1}, {"column", 2}, {"padx", {4, 10}}, {"pady", {18, 5}}, {"sticky", "ew"}});
    hover(btn_clear_hw, DELETE_LOOK);

    btn_set_active = make_toolbar_button(hardware_control_container, SET_ACTIVE_LOOK);
    btn_set_active.configure({{"command", [this] { open_active_template_selector(); }}});
    btn_set_active.grid({{"row", 2}, {"column", 0}, {"columnspan", 3}, {"padx", 10}, {"pady", {5, 10}}, {"sticky", "ew"}});
    hover(btn_set_active, SET_ACTIVE_LOOK);
    // Opens the same slot push menu as a right click on btn_upload.
    btn_set_active.bind("<Button-3>", [this](const ui::Event& e) { _show_context_menu(e.x_root, e.y_root); });
}

}  // namespace korvelt
