/*
 * Creates the widgets of the inspector row and returns their paths and handles. The plain Tk
 * frames and labels come first, each parent before its children; the themed buttons and the
 * statistics label then go into the header frame, and two empty spacer frames close the row. The
 * outer frame is never packed here, so the row stays invisible until the caller packs it.
 * style_fade_button later switches the toggle from one look to the other.
 */
#include "editor/inspector_row.h"

#include "editor/canvas_painter.h"
#include "tk/interp.h"
#include "ui/palette.h"

namespace korvelt::editor {

InspectorRow build_inspector_row(const std::string& editor_path, std::function<void()> on_toggle,
                                 std::function<void()> on_delete) {
    InspectorRow row;
    row.edit_frame = editor_path + ".edit";
    const std::string hdr = row.edit_frame + ".hdr";
    row.edit_time_lbl = hdr + ".time";
    const std::string shift_hint = hdr + ".shift";

    // Must exist before the header and the spacers, since Tk refuses a widget whose parent path is
    // unknown.
    tk::call({"frame", row.edit_frame, "-background", BG_PANEL});
    tk::call({"frame", hdr, "-background", BG_PANEL});
    // A pair in -pady is a Tk list: 4 pixels above the header, 2 below.
    tk::call({"pack", hdr, "-fill", "x", "-padx", 8, "-pady", "4 2"});

    // Starts empty, because the heading depends on a step and none is shown yet.
    tk::call({"label", row.edit_time_lbl, "-text", "", "-background", BG_PANEL, "-foreground", FG_ACCENT, "-font",
              editor_font(10, true)});
    tk::call({"pack", row.edit_time_lbl, "-side", "left", "-padx", "5 0"});

    tk::call({"label", shift_hint, "-text", get_t("lbl_main_step_shift_hint"), "-background", BG_PANEL, "-foreground",
              FG_MUTED, "-font", editor_font(9, false)});
    tk::call({"pack", shift_hint, "-side", "left", "-padx", 8});

    const ui::Widget header(hdr);
    // The starting background, #0A0A14, differs from the #0D1F15 of the FADE look, so the button
    // has its proper colours only after style_fade_button has run.
    row.fade_btn = ui::Button(header, {{"text", "〰 FADE"},
                                       {"font", {"Consolas", 10, "bold"}},
                                       {"fg_color", "#0A0A14"},
                                       {"text_color", "#00FFCC"},
                                       {"border_color", "#00FFCC"},
                                       {"border_width", 1},
                                       {"hover_color", "#00CC66"},
                                       {"width", 85},
                                       {"height", 22},
                                       {"corner_radius", 4},
                                       {"command", std::move(on_toggle)}});
    row.fade_btn.pack({{"side", "left"}, {"padx", {15, 10}}});

    row.edit_stats_lbl = ui::Label(
        header, {{"text", START_STATS}, {"text_color", STATS_COLOR}, {"font", {"Consolas", 10, "bold"}}});
    row.edit_stats_lbl.pack({{"side", "left"}, {"padx", {15, 5}}});

    row.btn_header_delete = ui::Button(header, {{"text", get_t("btn_main_delete_step")},
                                                {"font", {"Consolas", 9, "bold"}},
                                                {"fg_color", "#2E1C24"},
                                                {"text_color", "#FF4444"},
                                                {"hover_color", "#4A1D24"},
                                                {"border_color", "#773333"},
                                                {"border_width", 1},
                                                {"width", 110},
                                                {"height", 22},
                                                {"corner_radius", 4},
                                                {"command", std::move(on_delete)}});
    // Packed last and against the right edge, while the others queue from the left. The packer
    // hands out space in packing order, so in a narrow window this button is the first to lose
    // room.
    row.btn_header_delete.pack({{"side", "right"}, {"padx", {5, 12}}, {"pady", 2}});

    // The names are appended to the row's path, which makes the spacers children of the row rather
    // than of the header; packed from the top, they lie below it.
    for (const char* name : {".gap1", ".gap2"}) {
        const std::string spacer = row.edit_frame + name;
        tk::call({"frame", spacer, "-background", BG_PANEL});
        tk::call({"pack", spacer, "-fill", "x", "-padx", 8, "-pady", 2});
    }
    return row;
}

void style_fade_button(ui::Button button, const FadeLook& look) {
    // Sets all six properties in one call, so no colour of the previous look is left over.
    button.configure({{"text", look.text},
                      {"fg_color", look.fg_color},
                      {"text_color", look.text_color},
                      {"border_color", look.border_color},
                      {"border_width", look.border_width},
                      {"hover_color", look.hover_color}});
}

}  // namespace korvelt::editor
