#include "sidebars/mode_sidebar.h"

#include "tk/interp.h"
#include "ui/font.h"
#include "ui/palette.h"
#include "net/controller_address.h"
#include "util/paths.h"

namespace korvelt {

namespace {

struct SlotCommandLook {
    const char* text;
    const char* colour;
    void (ModeSidebarHost::*command)();
};
// New, rename, delete, copy.
constexpr SlotCommandLook SLOT_COMMANDS[] = {
    {"📄 NEW PRESET", "#00CC66", &ModeSidebarHost::add_slot},
    {"✏️ RENAME", "#FFBB22", &ModeSidebarHost::rename_slot},
    {"❌ DELETE", "#FF4444", &ModeSidebarHost::delete_slot},
    {"■ COPY", "#E8E8F0", &ModeSidebarHost::copy_slot}};

}  // namespace

ModernModeSidebar::ModernModeSidebar(ModeSidebarHost& owner, const ui::Widget& master) : app(owner) {
    frame = ui::Frame(master, {{"fg_color", BG_PANEL}, {"corner_radius", 12}, {"width", 270}});

    f_status_indicators = ui::Frame(frame, {{"fg_color", "transparent"}});
    f_status_indicators.pack({{"anchor", "w"}, {"padx", {15, 0}}, {"pady", {10, 4}}});
    const ui::Font indicator_font("Consolas", 9, "bold");
    lbl_status_weather = ui::Label(f_status_indicators,
                                   {{"text", "🛰️ WEATHER ON"}, {"font", indicator_font}, {"text_color", "#00CC66"}});
    lbl_status_weather.pack({{"side", "left"}, {"padx", {0, 12}}});
    lbl_status_fade =
        ui::Label(f_status_indicators, {{"text", "🌓 FADE ON"}, {"font", indicator_font}, {"text_color", "#00CC66"}});
    lbl_status_fade.pack({{"side", "left"}, {"padx", 0}});

    ui::Label(frame, {{"text", "CONTROLLER IP"}, {"text_color", FG_MUTED}, {"font", {"Consolas", 10, "bold"}}})
        .pack({{"anchor", "w"}, {"padx", 12}, {"pady", {12, 2}}});
    ip_entry = ui::Entry(frame, {{"font", {"Consolas", 12}}, {"height", 30}});
    ip_entry.insert(0, net::default_controller_ip());
    ip_entry.pack({{"fill", "x"}, {"padx", 12}, {"pady", {0, 6}}});
    ip_entry.on_text_change([this](const std::string& text) { app.ip_field_changed(text); });
    app.ip_field_changed(ip_entry.get());
    btn_hw_setup = ui::Button(frame, {{"text", "🔌 Vantor Setup"},
                                      {"fg_color", "#090A10"},
                                      {"hover_color", "#111F15"},
                                      {"text_color", "#00CC66"},
                                      {"border_color", "#00CC66"},
                                      {"border_width", 1},
                                      {"font", {"Consolas", 11, "bold"}},
                                      {"height", 26},
                                      {"command", [this] { app.start_hardware_setup(); }}});
    btn_hw_setup.pack({{"fill", "x"}, {"padx", 12}, {"pady", {4, 2}}});

    ui::Label(frame, {{"text", "PROFILE SLOTS"}, {"text_color", FG_MUTED}, {"font", {"Consolas", 10, "bold"}}})
        .pack({{"anchor", "w"}, {"padx", 12}, {"pady", {12, 2}}});
    slot_list = ui::Frame(frame, {{"fg_color", "transparent"}});
    slot_list.pack({{"fill", "x"}, {"padx", 12}});

    ui::Frame slot_buttons_row(frame, {{"fg_color", "transparent"}});
    slot_buttons_row.pack({{"fill", "x"}, {"padx", 12}, {"pady", 6}});
    auto slot_button = [&](const SlotCommandLook& look, int row, int column) {
        ui::Button b(slot_buttons_row, {{"text", look.text},
                                        {"text_color", look.colour},
                                        {"fg_color", BG_CARD},
                                        {"height", 28},
                                        {"font", {"Consolas", 10, "bold"}},
                                        {"command", [this, command = look.command] { (app.*command)(); }}});
        b.grid({{"row", row}, {"column", column}, {"padx", 2}, {"pady", 2}, {"sticky", "ew"}});
        return b;
    };
    slot_buttons_row.grid_columnconfigure(0, {{"weight", 1}});
    slot_buttons_row.grid_columnconfigure(1, {{"weight", 1}});
    btn_slot_new = slot_button(SLOT_COMMANDS[0], 0, 0);
    btn_slot_name = slot_button(SLOT_COMMANDS[1], 0, 1);
    btn_slot_delete = slot_button(SLOT_COMMANDS[2], 1, 0);
    btn_slot_copy = slot_button(SLOT_COMMANDS[3], 1, 1);

    lbl_zeit_title = ui::Label(frame, {{"text", "TIME STEPS (0)"},
                                       {"text_color", FG_MUTED},
                                       {"font", {"Consolas", 10, "bold"}}});
    lbl_zeit_title.pack({{"anchor", "w"}, {"padx", 12}, {"pady", {8, 2}}});
    step_list = std::make_unique<ModernStepList>(frame, app, app_paths().translations_path);
    step_list->frame.pack({{"fill", "both"}, {"expand", true}, {"padx", 12}});

    ui::Label(frame, {{"text", "STATUS / LOG"}, {"text_color", FG_MUTED}, {"font", {"Consolas", 10, "bold"}}})
        .pack({{"anchor", "w"}, {"padx", 12}, {"pady", {8, 2}}});
    log_box = frame.child_path("log");
    tk::call({"text", log_box, "-height", 6, "-width", 30, "-background", "#0F0F1E", "-foreground", "#FFFFFF", "-font",
              ui::Font("Consolas", 13).name(), "-borderwidth", 0, "-highlightthickness", 0, "-wrap", "word",
              "-state", "disabled"});
    tk::call({"pack", log_box, "-fill", "x", "-padx", 12, "-pady", tk::call({"list", 0, 12})});
}

void ModernModeSidebar::rebuild_profile_list(const Project& project) {
    for (auto& b : slot_buttons) b.destroy();
    slot_buttons.clear();
    for (size_t i = 0; i < project.modes.size(); ++i) {
        const bool current = i == app.active_slot();
        ui::Button b(slot_list, {{"text", "Slot " + std::to_string(i + 1) + ": " + project.modes[i]->name},
                                 {"fg_color", current ? "#00664D" : BG_CARD},
                                 {"border_color", current ? "#00FFCC" : BORDER},
                                 {"border_width", 1},
                                 {"anchor", "w"},
                                 {"height", 30},
                                 {"font", {"Consolas", 11, "bold"}},
                                 {"command", [this, i] { app.select_slot(i); }}});
        b.pack({{"fill", "x"}, {"pady", 2}});
        slot_buttons.push_back(b);
    }
}

void ModernModeSidebar::show_slot_command_labels() {
    ui::Button* buttons[] = {&btn_slot_new, &btn_slot_name, &btn_slot_delete, &btn_slot_copy};
    for (size_t i = 0; i < 4; ++i)
        buttons[i]->configure({{"text", SLOT_COMMANDS[i].text}, {"text_color", SLOT_COMMANDS[i].colour}});
}

void ModernModeSidebar::set_step_count(size_t count) {
    if (lbl_zeit_title.is_null()) return;
    lbl_zeit_title.configure({{"text", "TIME STEPS (" + std::to_string(count) + " Steps)"}});
}

void ModernModeSidebar::set_effect_step_count(size_t count) {
    lbl_zeit_title.configure({{"text", "TIME STEPS (" + std::to_string(count) + ")"}});
}

}  // namespace korvelt
