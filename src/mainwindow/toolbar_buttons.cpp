/*
 * Holds the toolbar buttons' looks as constant data and turns a look into a widget in two steps.
 * make_toolbar_button creates the button in its resting colours; bind_hover_feedback is then
 * called on that button to add the pointer reactions. Both need the same look, or the caption
 * would leave a hover in another button's colour. Neither function reads tooltip or tooltip_key:
 * the text comes from the callable the caller hands over.
 */
#include "mainwindow/toolbar_buttons.h"

namespace korvelt {

// text, fill, hover fill, border, text colour, width, hover text colour, tooltip, tooltip key
const ToolbarButtonLook SAVE_LOOK{"💾 SAVE", "#090A10", "#006655", "#00FFCC", "#00FFCC", 85, "#00FFFF",
                                  "Save the active profile as JSON", nullptr};
const ToolbarButtonLook LOAD_LOOK{"📂 LOAD", "#090A10", "#00AA44", "#00FF66", "#00FF66", 85, "#00FF00",
                                  "Load existing Korv JSON Profile", nullptr};
// The null before the key is needed: the braces fill the fields in declaration order, tooltip
// first and tooltip_key second, so without it the key would land in the fixed text.
const ToolbarButtonLook MIX_LOOK{"👁️ MIX", "#090A10", "#AA0033", "#FF0055", "#FF0055", 85, "#FF0077", nullptr,
                                 "tt_live"};
const ToolbarButtonLook UPLOAD_LOOK{"⚡ UPLOAD", "#0D0E15", "#111F15", "#00FF66", "#00FF66", 95, "#00FF00", nullptr,
                                    "tt_upload"};
const ToolbarButtonLook SYNC_LOOK{"🕒 SYNC", "#0D0E15", "#111A25", "#00CCFF", "#00CCFF", 85, "#00FFFF", nullptr,
                                  "tt_sync"};
const ToolbarButtonLook DELETE_LOOK{"🗑️ DELETE", "#0D0E15", "#1F1115", "#FF3333", "#FF4444", 95, "#FF0000", nullptr,
                                    "tt_delete"};
const ToolbarButtonLook SET_ACTIVE_LOOK{"◉ SET ACTIVE TEMPLATE", "#0D0E15", "#1A1025", "#CC33FF", "#CC66FF", 285,
                                        "#FF66FF", "Select board template and write active.json", nullptr};
const char* const SAVE_RIGHT_CLICK_HINT = "Right click: Save JSON as new file";

ui::Button make_toolbar_button(const ui::Widget& master, const ToolbarButtonLook& look) {
    return ui::Button(master, {{"text", look.text},
                               {"fg_color", look.fill},
                               {"hover_color", look.hover_fill},
                               {"border_color", look.border_color},
                               {"text_color", look.text_color},
                               {"border_width", 1},
                               {"corner_radius", 4},
                               {"width", look.width},
                               {"font", {"Consolas", 11, "bold"}}});
}

void bind_hover_feedback(ui::Button button, const ToolbarButtonLook& look, std::function<std::string()> text,
                         TooltipService& tooltips) {
    // The last argument is the text colour make_toolbar_button set, so leaving brings the caption
    // back to its first state.
    ui::bind_border_hover(button, look.hover_text_color, look.text_color);
    // The callable is moved on here, so nothing after this line may call text.
    ui::bind_tooltip(button, tooltips, std::move(text));
}

}  // namespace korvelt
