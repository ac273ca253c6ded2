#include "editor/inspector_row.h"

#include "app/palette.h"
#include "editor/canvas_painter.h"
#include "tk/callbacks.h"
#include "tk/interp.h"

namespace korvelt::editor {

InspectorRow build_inspector_row(const std::string& editor_path, std::function<void()> on_toggle,
                                 std::function<void()> on_delete) {
    InspectorRow row;
    row.edit_frame = editor_path + ".edit";
    const std::string hdr = row.edit_frame + ".hdr";
    row.edit_time_lbl = hdr + ".time";
    const std::string shift_hint = hdr + ".shift";
    row.fade_btn = hdr + ".fade";
    row.edit_stats_lbl = hdr + ".stats";
    row.btn_header_delete = hdr + ".delete";

    tk::call({"frame", row.edit_frame, "-background", BG_PANEL});
    tk::call({"frame", hdr, "-background", BG_PANEL});
    tk::call({"pack", hdr, "-fill", "x", "-padx", 8, "-pady", "4 2"});

    tk::call({"label", row.edit_time_lbl, "-text", "", "-background", BG_PANEL, "-foreground", FG_ACCENT, "-font",
              editor_font(10, true)});
    tk::call({"pack", row.edit_time_lbl, "-side", "left", "-padx", "5 0"});

    tk::call({"label", shift_hint, "-text", get_t("lbl_main_step_shift_hint"), "-background", BG_PANEL, "-foreground",
              FG_MUTED, "-font", editor_font(9, false)});
    tk::call({"pack", shift_hint, "-side", "left", "-padx", 8});

    const std::string toggle_cmd = tk::command([fn = std::move(on_toggle)](const tk::Args&) { fn(); });
    tk::call({"button", row.fade_btn, "-text", "〰 FADE", "-font", editor_font(10, true), "-background", "#0A0A14",
              "-foreground", "#00FFCC", "-activebackground", "#00CC66", "-activeforeground", "#00FFCC",
              "-highlightbackground", "#00FFCC", "-highlightthickness", 1, "-borderwidth", 0, "-relief", "flat",
              "-padx", 6, "-pady", 1, "-command", toggle_cmd});
    tk::call({"pack", row.fade_btn, "-side", "left", "-padx", "15 10"});

    tk::call({"label", row.edit_stats_lbl, "-text", START_STATS, "-background", BG_PANEL, "-foreground", STATS_COLOR,
              "-font", editor_font(10, true)});
    tk::call({"pack", row.edit_stats_lbl, "-side", "left", "-padx", "15 5"});

    const std::string delete_cmd = tk::command([fn = std::move(on_delete)](const tk::Args&) { fn(); });
    tk::call({"button", row.btn_header_delete, "-text", get_t("btn_main_delete_step"), "-font", editor_font(9, true),
              "-background", "#2E1C24", "-foreground", "#FF4444", "-activebackground", "#4A1D24",
              "-activeforeground", "#FF4444", "-highlightbackground", "#773333", "-highlightthickness", 1,
              "-borderwidth", 0, "-relief", "flat", "-padx", 6, "-pady", 1, "-command", delete_cmd});
    tk::call({"pack", row.btn_header_delete, "-side", "right", "-padx", "5 12", "-pady", 2});
    tk::delete_with_widget(row.edit_frame, {toggle_cmd, delete_cmd});

    for (const char* name : {".gap1", ".gap2"}) {
        const std::string spacer = row.edit_frame + name;
        tk::call({"frame", spacer, "-background", BG_PANEL});
        tk::call({"pack", spacer, "-fill", "x", "-padx", 8, "-pady", 2});
    }
    return row;
}

void style_fade_button(const std::string& button, const FadeLook& look) {
    tk::call({button, "configure", "-text", look.text, "-background", look.fg_color, "-foreground", look.text_color,
              "-activeforeground", look.text_color, "-highlightbackground", look.border_color, "-highlightthickness",
              look.border_width, "-activebackground", look.hover_color});
}

void set_stats_label(const std::string& label, const std::string& text, const std::string& color) {
    tk::call({label, "configure", "-text", text, "-foreground", color});
}

}  // namespace korvelt::editor
