#pragma once
// The seven toolbar buttons' looks and their hover feedback: while the pointer is over a
// button its border is 2 px and its caption brighter, and its tooltip opens; on leave both
// go back to rest and the tooltip closes. The kit's own hover fill stays in force.

#include <functional>
#include <string>

#include "ui/button.h"
#include "ui/hover.h"

namespace korvelt {

struct ToolbarButtonLook {
    const char* text;
    const char* fill;
    const char* hover_fill;
    const char* border_color;
    const char* text_color;  // at rest
    int width;
    const char* hover_text_color;
    const char* tooltip;      // a fixed tooltip, or null
    const char* tooltip_key;  // else the tooltip mapping's entry, read at each entry, or null
};

extern const ToolbarButtonLook SAVE_LOOK, LOAD_LOOK, MIX_LOOK, UPLOAD_LOOK, SYNC_LOOK, DELETE_LOOK, SET_ACTIVE_LOOK;
// The hint SAVE's second enter handler shows.
extern const char* const SAVE_RIGHT_CLICK_HINT;

// A button in the look, with border width 1, corner radius 4 and Consolas 11 bold.
ui::Button make_toolbar_button(const ui::Widget& master, const ToolbarButtonLook& look);

// Adds an enter and a leave handler beside the button's others: border, caption colour and
// the tooltip `text()` gives at that moment.
void bind_hover_feedback(ui::Button button, const ToolbarButtonLook& look, std::function<std::string()> text,
                         TooltipService& tooltips);

}  // namespace korvelt
