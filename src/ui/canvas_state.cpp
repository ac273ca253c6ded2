/*
 * Keeps two sizes for a canvas widget: the one last asked of Tk and the one it is drawn at. Once
 * took_size has seen a report from Tk, only further reports change the drawn size.
 */
#include "ui/canvas_state.h"

#include "tk/interp.h"

namespace korvelt::ui::detail {

void CanvasState::make_canvas(int w, int h, const tk::Words& extra) {
    tk::Words words{"canvas", path, "-width", w, "-height", h, "-highlightthickness", 0, "-borderwidth", 0,
                    "-background", bg};
    words.insert(words.end(), extra.begin(), extra.end());
    tk::call(words);
    add_part(path, Role::OUTER, "Canvas");
    req_w_ = w_ = w, req_h_ = h_ = h;
}

void CanvasState::request_size(int w, int h) {
    // Repeating the same request would only cost a Tk call.
    if (w == req_w_ && h == req_h_) return;
    tk::call({path, "configure", "-width", w, "-height", h});
    req_w_ = w, req_h_ = h;
    if (!configured_) w_ = w, h_ = h;
}

void CanvasState::follow_bg(const std::vector<std::string>& changed) {
    if (changed_any(changed, {"bg"})) tk::call({path, "configure", "-background", bg});
}

bool CanvasState::took_size(const std::string& part, Ev ev, const tk::Args& args) {
    if (part != path || ev != Ev::CONFIGURE || args.size() < 3) return false;
    w_ = tk::to_int(args[1]);
    h_ = tk::to_int(args[2]);
    configured_ = true;
    return true;
}

bool CanvasState::completes_click(Ev ev, const tk::Args& args) {
    // This function must see the presses as well as the releases, since a press is remembered here
    // for the release to use.
    if (ev == Ev::PRESS) pressed_ = !disabled();
    if (ev != Ev::RELEASE) return false;
    bool was = pressed_;
    // Cleared on each release, so one press completes at most one click.
    pressed_ = false;
    if (!was || disabled() || args.size() < 3) return false;
    int x = tk::to_int(args[1]), y = tk::to_int(args[2]);
    // The far edges are outside: at width 140, x runs from 0 to 139.
    return x >= 0 && y >= 0 && x < w_ && y < h_;
}

}  // namespace korvelt::ui::detail
