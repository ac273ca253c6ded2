#pragma once
// The template the controller plays: the choice among its stored templates, the toast that
// confirms an activation, and the deletion of the active one. The two requests run on the
// GUI thread and block it for at most their time-outs (3 s and 5 s).

#include <string>
#include <utility>

#include "templates/templates_host.h"

namespace korvelt {

// Asks the controller at the IP field's address for its templates and, when it names any,
// opens the grabbed choice window with the active one preselected; its button makes the
// choice active at that same address. Returns once the window stands.
void open_active_template_selector(TemplatesHost& host);

// "✓ TEMPLATE ACTIVATED" with the name, frameless over the middle of `main_window`, for 3 s.
void show_template_activated(const ui::Widget& main_window, const std::string& name);

// The toast's top-left corner over a window at (x, y) of that size.
std::pair<long long, long long> toast_position(long long x, long long y, long long width, long long height);

// Asks first; only YES has the controller link delete the active template.
void confirm_delete_active_template(TemplatesHost& host);

}  // namespace korvelt
