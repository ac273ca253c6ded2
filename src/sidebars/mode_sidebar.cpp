/*
 * Builds the left panel as one grid of twelve rows and passes its clicks and address changes to
 * the host. Construction makes all widgets in one pass; afterwards the public methods change
 * captions, the step title or the step list in place. The slot commands come from a table whose
 * entries are paired by index with captions kept elsewhere. Host calls happen during construction
 * too, so the host must be ready to take an address and hand out its tooltip service by then.
 */
#include "sidebars/mode_sidebar.h"

#include "net/controller_address.h"
#include "sidebars/slot_texts.h"
#include "ui/font.h"
#include "util/paths.h"

namespace korvelt {

namespace {

// Pointer feedback of the setup button and the slot commands: border and caption colour.
struct HoverColours {
    const char* enter;
    const char* leave;
};
// The leave colour equals the border the setup button is built with, so the border returns to its
// resting look when the pointer goes.
constexpr HoverColours SETUP_HOVER{"#00FF00", "#00CC66"};

// The slot list and the box behind the step list.
const ui::Options INSET_BOX{{"fg_color", "#0F0F1E"}, {"border_color", "#22223A"}, {"border_width", 1}, {"corner_radius", 6}};

// The button and the command are pointers to members, so the table holds no objects and can be
// constant; build_slot_commands joins them to this panel and its host.
struct SlotCommand {
    int row, column;
    ui::Button ModernModeSidebar::*button;
    const char* hover_fill;
    const char* border_color;
    HoverColours hover;
    const char* tooltip;
    void (ModeSidebarHost::*command)();
};
// The order must match slot_command_captions(), because the caption is looked up by the entry's
// index, not by its row or column. Moving an entry here alone would put another command's caption
// on its button.
const SlotCommand SLOT_COMMANDS[] = {
    {0, 0, &ModernModeSidebar::btn_slot_new, "#111F15", "#00CC66", {"#00FF00", "#00CC66"},
     "Create a fresh 5-channel JSON preset slot inside your active workspace", &ModeSidebarHost::add_slot},
    {0, 1, &ModernModeSidebar::btn_slot_name, "#251A11", "#FFBB22", {"#FFCC44", "#FFBB22"},
     "Rename the currently active light profile slot in RAM", &ModeSidebarHost::rename_slot},
    {1, 0, &ModernModeSidebar::btn_slot_delete, "#251111", "#FF4444", {"#FF0000", "#FF4444"},
     "Wipe the active preset from workspace (Does not delete your hard backups!)", &ModeSidebarHost::delete_slot},
    {1, 1, &ModernModeSidebar::btn_slot_copy, "#111A25", "#00CCFF", {"#FFFFFF", "#E8E8F0"},
     "Duplicate active profile instantly to create variations safely", &ModeSidebarHost::copy_slot}};

}  // namespace

// The frame has to exist before _build_ui, which makes it the parent of the panel's widgets. The
// host is kept by reference and must outlive the panel and its callbacks.
ModernModeSidebar::ModernModeSidebar(ModeSidebarHost& owner, const ui::Widget& master) : app(owner) {
    frame = ui::Frame(master, {{"fg_color", "#141426"}, {"corner_radius", 12}});
    _build_ui();
}

// The row numbers, not the order of creation, decide what stands above what. Row 7 is filled by
// build_slot_commands, and rows 8 and 9 hold two widgets each, the later one covering the earlier.
void ModernModeSidebar::_build_ui() {
    frame.grid_columnconfigure(0, {{"weight", 1}});

    lbl_gerat_header = ui::Label(frame, {{"text", "DEVICE"}, {"font", ui::Font(9, "bold")}, {"text_color", "#7777AA"}});
    lbl_gerat_header.grid({{"row", 0}, {"column", 0}, {"sticky", "w"}, {"padx", 15}, {"pady", {12, 0}}});

    ui::Frame net_hdr(frame, {{"fg_color", "transparent"}});
    net_hdr.grid({{"row", 1}, {"column", 0}, {"sticky", "ew"}, {"padx", 15}, {"pady", 2}});
    // Column 0 takes the spare width, which pushes the button and the two network labels in column
    // 1 to the right edge.
    net_hdr.grid_columnconfigure(0, {{"weight", 1}});
    lbl_dev = ui::Label(net_hdr, {{"text", "Vantor Trelio Mini (v3.0)"},
                                  {"font", ui::Font(12, "bold")},
                                  {"text_color", "#00CC66"}});
    lbl_dev.grid({{"row", 0}, {"column", 0}, {"sticky", "w"}});
    // Starts disabled, so its command stays out of reach until the button's state is changed.
    btn_toggle_wifi_view = ui::Button(net_hdr, {{"text", "⚙ WiFi Config"},
                                                {"font", ui::Font(9, "bold")},
                                                {"fg_color", "#2E2E50"},
                                                {"text_color", "#3399FF"},
                                                {"width", 75},
                                                {"height", 18},
                                                {"state", "disabled"},
                                                {"command", [this] { app.open_wifi_popup(); }}});
    btn_toggle_wifi_view.grid({{"row", 0}, {"column", 1}, {"sticky", "e"}});
    gui_network_title = ui::Label(net_hdr, {{"text", ""}, {"font", ui::Font(10, "bold")}, {"text_color", "#555588"}});
    gui_network_title.grid({{"row", 1}, {"column", 1}, {"sticky", "e"}, {"pady", {2, 0}}});
    gui_network_ssid = ui::Label(net_hdr, {{"text", ""}, {"font", ui::Font(9, "bold")}, {"text_color", "#00CC66"}});
    gui_network_ssid.grid({{"row", 2}, {"column", 1}, {"sticky", "e"}, {"pady", {0, 2}}});
    // Only the key is bound here; the text is fetched when the tooltip shows, so it follows a
    // later change of language.
    ui::bind_tooltip(btn_toggle_wifi_view, app.tooltips(), tooltip_of_key("tt_wifi"));

    f_status_indicators = ui::Frame(frame, {{"fg_color", "transparent"}});
    f_status_indicators.grid({{"row", 2}, {"column", 0}, {"sticky", "w"}, {"padx", 15}, {"pady", {2, 4}}});
    const ui::Font indicator_font("Consolas", 9, "bold");
    lbl_status_weather = ui::Label(f_status_indicators,
                                   {{"text", "🛰️ WEATHER ON"}, {"font", indicator_font}, {"text_color", "#00CC66"}});
    lbl_status_weather.pack({{"side", "left"}, {"padx", {0, 12}}});
    lbl_status_fade =
        ui::Label(f_status_indicators, {{"text", "🌓 FADE ON"}, {"font", indicator_font}, {"text_color", "#00CC66"}});
    lbl_status_fade.pack({{"side", "left"}, {"padx", 0}});

    ip_lbl_title = ui::Label(frame, {{"text", "CONTROLLER IP ADDRESS:"},
                                     {"font", ui::Font(9, "bold")},
                                     {"text_color", "#8888BB"}});
    ip_lbl_title.grid({{"row", 3}, {"column", 0}, {"sticky", "w"}, {"padx", 15}, {"pady", {6, 0}}});

    ip_container = ui::Frame(frame, {{"fg_color", "transparent"}});
    ip_container.grid({{"row", 4}, {"column", 0}, {"sticky", "ew"}, {"padx", 15}, {"pady", 4}});
    ip_container.grid_columnconfigure(0, {{"weight", 1}});
    // The same address serves as the hint shown in an empty field and as the field's first
    // content.
    const std::string default_ip = net::default_controller_ip();
    ip_entry = ui::Entry(ip_container, {{"height", 22},
                                        {"placeholder_text", default_ip},
                                        {"font", {"Courier", 11}},
                                        {"fg_color", "#0F0F1E"},
                                        {"border_color", "#22223A"}});
    ip_entry.insert(0, default_ip);
    ip_entry.pack({{"fill", "x"}, {"pady", {0, 6}}});
    // The senders' workers read the address from a copy the field keeps current.
    ip_entry.on_text_change([this](const std::string& text) { app.ip_field_changed(text); });
    // The default was inserted before the change handler was attached, so the handler has not seen
    // it. This call gives the host its first address; without it the host would hear of none until
    // the field was edited.
    app.ip_field_changed(ip_entry.get());
    btn_hw_setup = ui::Button(ip_container, {{"text", "🔌 Vantor Setup"},
                                             {"fg_color", "#090A10"},
                                             {"hover_color", "#111F15"},
                                             {"text_color", "#00CC66"},
                                             {"border_color", "#00CC66"},
                                             {"border_width", 1},
                                             {"font", {"Consolas", 11, "bold"}},
                                             {"height", 26},
                                             {"command", [this] { app.start_hardware_setup(); }}});
    btn_hw_setup.pack({{"fill", "x"}, {"pady", {4, 2}}});
    // Left to the event loop, as the rest of the panel is still to be built at this point. The
    // callback uses this panel, so the panel must still exist when it fires.
    frame.after(50, [this] { app.setup_lab_override_button(); });
    ui::bind_border_hover(btn_hw_setup, SETUP_HOVER.enter, SETUP_HOVER.leave);

    build_wifi_config_frame();

    lbl_modi_header = ui::Label(frame, {{"text", "MODI"}, {"font", ui::Font(10, "bold")}, {"text_color", "#7777AA"}});
    lbl_modi_header.grid({{"row", 5}, {"column", 0}, {"sticky", "w"}, {"padx", 15}, {"pady", {4, 0}}});
    list_container = ui::Frame(frame, ui::Options{{"height", 68}} + INSET_BOX);
    list_container.grid({{"row", 6}, {"column", 0}, {"sticky", "ew"}, {"padx", 15}, {"pady", {1, 4}}});

    build_slot_commands();

    // This text is fixed: the two step-count setters write to lbl_zeit_title, which lies over it.
    lbl_steps_header = ui::Label(frame, {{"text", "TIME STEPS (12 Steps)"},
                                         {"font", ui::Font(10, "bold")},
                                         {"text_color", "#7777AA"}});
    lbl_steps_header.grid({{"row", 8}, {"column", 0}, {"sticky", "w"}, {"padx", 15}, {"pady", {6, 0}}});
    // Stays in place under the step list, so row 9 keeps a height even while a list is taken off
    // and replaced.
    steps_box_fix = ui::Frame(frame, {{"fg_color", "transparent"}, {"height", 270}});
    steps_box_fix.grid({{"row", 9}, {"column", 0}, {"sticky", "ew"}, {"padx", 15}, {"pady", {2, 5}}});
    steps_container = ui::ScrollableFrame(steps_box_fix, ui::Options{{"height", 264}} + INSET_BOX);
    steps_container.pack({{"fill", "both"}, {"expand", true}});

    // The steps header the studio keeps current lies over the one above, in the same cell,
    // and across the whole row, so that no end of the longer text behind it shows.
    lbl_zeit_title = ui::Label(frame, {{"text", "TIME STEPS (0)"},
                                       {"font", {"Consolas", 10, "bold"}},
                                       {"text_color", "#7777AA"},
                                       {"anchor", "w"}});
    // Tk stacks a later sibling above an earlier one, so this label has to be created after
    // lbl_steps_header to hide it.
    lbl_zeit_title.grid({{"row", 8}, {"column", 0}, {"sticky", "ew"}, {"padx", 15}, {"pady", {8, 0}}});
    // The step list covers the box behind it, which still sets the row's height.
    rebuild_step_list();

    lbl_status_log = ui::Label(frame, {{"text", "STATUS / LOG"},
                                       {"font", {"Consolas", 10, "bold"}},
                                       {"text_color", "#7777AA"}});
    lbl_status_log.grid({{"row", 10}, {"column", 0}, {"sticky", "w"}, {"padx", 15}, {"pady", {8, 0}}});
    log_box = ui::TextBox(frame, {{"height", 105},
                                  {"fg_color", "#0F0F1E"},
                                  {"text_color", "#FFFFFF"},
                                  {"font", {"Consolas", 13}},
                                  {"corner_radius", 6}});
    log_box.grid({{"row", 11}, {"column", 0}, {"sticky", "ew"}, {"padx", 15}, {"pady", {0, 12}}});
    // Tk ignores inserts into a disabled text box, so code that adds a log line has to enable it
    // first and disable it again afterwards.
    log_box.configure({{"state", "disabled"}});

    // The loop must come before the next line, as it also resets row 9. In the end row 9 alone
    // stretches, so extra window height goes to the step list and the other rows keep theirs.
    for (int row = 0; row <= 11; ++row) frame.grid_rowconfigure(row, {{"weight", 0}});
    frame.grid_rowconfigure(9, {{"weight", 1}});
}

// On the first call, from _build_ui, there is no old list to remove. The assignment at the end
// deletes the previous object, so a reference returned by an earlier call must not be used after
// this one.
ModernStepList& ModernModeSidebar::rebuild_step_list() {
    if (step_list) {
        step_list->frame.grid_forget();
        step_list->frame.destroy();
    }
    auto fresh = std::make_unique<ModernStepList>(frame, app, app_paths().translations_path);
    // The cell is the one steps_box_fix occupies; "nsew" makes the list fill it and hide the box.
    fresh->frame.grid({{"row", 9}, {"column", 0}, {"sticky", "nsew"}, {"padx", 15}, {"pady", 2}});
    step_list = std::move(fresh);
    return *step_list;
}

// The window's tooltip under `key`, read at each hover.
std::function<std::string()> ModernModeSidebar::tooltip_of_key(const char* key) {
    // The pointer is captured, not the characters, so the key must live as long as the tooltip.
    // The callers here pass string literals, which do.
    return [this, key] { return app.tooltip_text(key); };
}

// Built on the panel and placed only by toggle_wifi_fields_view.
void ModernModeSidebar::build_wifi_config_frame() {
    wifi_config_frame = ui::Frame(frame, {{"fg_color", "#18182d"}, {"corner_radius", 6}});
    // Packs each entry as it makes it, so the order of the calls is the order on screen: network
    // name above password.
    const auto field = [&](const char* placeholder, bool masked) {
        ui::Options options{{"height", 22},
                            {"placeholder_text", placeholder},
                            {"font", ui::Font(10)},
                            {"fg_color", "#0F0F1E"},
                            {"border_color", "#22223A"}};
        // The mask changes what is drawn, not what is stored; reading the field still gives the
        // typed text.
        if (masked) options.push_back({"show", "*"});
        ui::Entry entry(wifi_config_frame, options);
        entry.pack({{"fill", "x"}, {"padx", 10}, {"pady", 3}});
        return entry;
    };
    wifi_ssid_entry = field("WLAN Name (SSID)", false);
    ui::bind_tooltip(wifi_ssid_entry, app.tooltips(), tooltip_of_key("tt_ssid_input"));
    wifi_pass_entry = field("WLAN Passwort", true);
    ui::bind_tooltip(wifi_pass_entry, app.tooltips(), tooltip_of_key("tt_pass_input"));
    btn_provision = ui::Button(wifi_config_frame, {{"text", "📡 Send Credentials"},
                                                   {"fg_color", "#2E2E50"},
                                                   {"text_color", "#00CC66"},
                                                   {"font", ui::Font(10, "bold")},
                                                   {"height", 22},
                                                   {"command", [this] { provision_wifi_to_hardware(); }}});
    btn_provision.pack({{"fill", "x"}, {"padx", 10}, {"pady", {2, 5}}});
    ui::bind_tooltip(btn_provision, app.tooltips(), tooltip_of_key("tt_send_cred"));
    // Matches the frame's state at this point: its children are packed inside it, but the frame
    // itself has not been placed on the panel.
    wifi_view_open = false;
}

// Two equal columns of slot commands.
void ModernModeSidebar::build_slot_commands() {
    ui::Frame commands(frame, {{"fg_color", "transparent"}});
    commands.grid({{"row", 7}, {"column", 0}, {"sticky", "ew"}, {"padx", 15}, {"pady", 0}});
    // Columns in one uniform group get widths in proportion to their weights. Both weigh 1, so the
    // columns stay equal even when one caption is longer.
    for (int column : {0, 1}) commands.grid_columnconfigure(column, {{"weight", 1}, {"uniform", "slots_group"}});
    const auto& captions = slot_command_captions();
    // The table sets the number of buttons, so captions must have at least as many entries.
    for (size_t i = 0; i < std::size(SLOT_COMMANDS); ++i) {
        const SlotCommand& c = SLOT_COMMANDS[i];
        // The callback copies the member pointer and applies it to the host on each click, so a
        // virtual command runs the host's own version.
        ui::Button button(commands, {{"text", captions[i].text},
                                     {"fg_color", "#090A10"},
                                     {"hover_color", c.hover_fill},
                                     {"border_color", c.border_color},
                                     {"border_width", 1},
                                     {"text_color", captions[i].text_color},
                                     {"font", {"Consolas", 11, "bold"}},
                                     {"height", 21},
                                     {"command", [this, command = c.command] { (app.*command)(); }}});
        button.grid({{"row", c.row}, {"column", c.column}, {"sticky", "ew"}, {"padx", 1}, {"pady", 1}});
        ui::bind_border_hover(button, c.hover.enter, c.hover.leave);
        // Stores the button under its named member, where the tooltip loop below and
        // show_slot_command_labels find it.
        this->*c.button = button;
    }
    // Needs the members filled by the loop above. These texts are fixed and copied into the
    // callback, unlike the ones looked up by key.
    for (const SlotCommand& c : SLOT_COMMANDS)
        ui::bind_tooltip(this->*c.button, app.tooltips(), [text = std::string(c.tooltip)] { return text; });
}

// Rewrites just the caption and its colour; fill, border and hover colours stay as they are.
void ModernModeSidebar::show_slot_command_labels() {
    const auto& captions = slot_command_captions();
    for (size_t i = 0; i < std::size(SLOT_COMMANDS); ++i) {
        ui::Button& button = this->*SLOT_COMMANDS[i].button;
        // A button that was not built, or whose widget has been destroyed, is passed over, so the
        // remaining ones still get their captions.
        if (button.is_null() || !button.winfo_exists()) continue;
        button.configure({{"text", captions[i].text}, {"text_color", captions[i].text_color}});
    }
}

// With 12 the title reads "TIME STEPS (12 Steps)". A call before the label exists does nothing.
void ModernModeSidebar::set_step_count(size_t count) {
    if (lbl_zeit_title.is_null()) return;
    lbl_zeit_title.configure({{"text", "TIME STEPS (" + std::to_string(count) + " Steps)"}});
}

// Writes to the same label as set_step_count, so the later call wins. The caller does the adding:
// 12 steps with two effects on come in as 14 and read "TIME STEPS (14)".
void ModernModeSidebar::set_effect_step_count(size_t count) {
    lbl_zeit_title.configure({{"text", "TIME STEPS (" + std::to_string(count) + ")"}});
}

}  // namespace korvelt
