/*
 * Builds the window once and then keeps it current from a timer that renews itself. The
 * construction step creates the canvas items and labels and stores their ids; each tick asks the
 * brightness function for the levels, runs them through the light-mix arithmetic and passes the
 * results to the two show functions, which send Tk only what differs from the last values sent.
 * The timer's callback holds a plain this pointer, so both ways of ending the window cancel it.
 */
#include "mainwindow/light_preview.h"

#include "model/channels.h"
#include "tk/interp.h"
#include "ui/font.h"
#include "ui/frame.h"
#include "ui/palette.h"

namespace korvelt {

// _build has to run before _tick, because the first update addresses canvas items by the ids that
// _build stores.
LightPreviewWindow::LightPreviewWindow(const ui::Widget& parent, std::shared_ptr<const Project> shown,
                                       BrightnessFn brightness)
    : project(std::move(shown)), get_brightness(std::move(brightness)) {
    window = ui::Toplevel(parent);
    window.title("👁 Light Preview – Live Mix");
    window.configure({{"fg_color", "#141426"}});
    window.geometry(std::to_string(W) + "x" + std::to_string(H + 160));
    window.resizable(true, true);
    window.transient(parent);
    window.protocol("WM_DELETE_WINDOW", [this] { _close(); });
    _build();
    _tick();
}

// The timer is cancelled first so that no tick can run on a destroyed object. The window may
// already be gone, after _close for instance, hence the check.
LightPreviewWindow::~LightPreviewWindow() {
    tk::cancel(next_);
    if (window.winfo_exists()) window.destroy();
}

void LightPreviewWindow::_build() {
    ui::Label(window, {{"text", "LIVE SPECTRUM MIXER"}, {"font", ui::Font(11, "bold")}, {"text_color", FG_ACCENT}})
        .pack({{"pady", 8}});

    light_canvas = window.child_path("swatch");
    tk::call({"canvas", light_canvas, "-width", W, "-height", H, "-background", "#000000", "-highlightthickness", 0});
    tk::call({"pack", light_canvas, "-fill", "both", "-expand", 1, "-padx", 12, "-pady", tk::call({"list", 0, 6})});
    // Tk stacks items in the order they are created: the glare lies over the swatch and the
    // caption over both.
    light_rect = tk::to_int(tk::call({light_canvas, "create", "rectangle", 0, 0, W, H, "-fill", "#000000", "-outline", ""}));
    light_glare = tk::to_int(tk::call({light_canvas, "create", "oval", W / 4, H / 4, 3 * W / 4, 3 * H / 4, "-fill",
                                       "#000000", "-outline", "", "-stipple", "gray50"}));
    light_lbl = tk::to_int(tk::call({light_canvas, "create", "text", W / 2, H - 14, "-anchor", "center", "-text", "",
                                     "-fill", "#ffffff", "-font", ui::Font("Consolas", 9, "bold").name()}));

    ui::Frame row(window, {{"fg_color", "transparent"}});
    row.pack({{"fill", "x"}, {"padx", 12}, {"pady", 5}});
    for (size_t i = 0; i < static_cast<size_t>(NUM_CH); ++i) {
        ui::Frame tile(row, {{"fg_color", "#0F0F1E"}, {"corner_radius", 6}});
        tile.pack({{"side", "left"}, {"expand", true}, {"fill", "x"}, {"padx", 2}, {"pady", 2}});
        // The defaults of Tile (black, "0%", unlit) match the widgets made below, and name takes
        // the label's own text, so the first update sends only real differences. Change the two
        // together.
        Tile t;
        t.name = tile_name(i, project->ch_names);
        t.lbl = ui::Label(tile, {{"text", t.name},
                                 {"font", ui::Font(9, "bold")},
                                 {"text_color", FG_MUTED}});
        t.lbl.pack({{"pady", 2}});
        t.canvas = tile.child_path("square");
        tk::call({"canvas", t.canvas, "-width", 55, "-height", 55, "-background", "#000000", "-highlightthickness", 1,
                  "-highlightbackground", BORDER});
        tk::call({"pack", t.canvas, "-padx", 4});
        t.rect = tk::to_int(tk::call({t.canvas, "create", "rectangle", 0, 0, 55, 55, "-fill", "#000000", "-outline", ""}));
        t.pct = ui::Label(tile, {{"text", "0%"}, {"font", {"Courier", 10, "bold"}}, {"text_color", FG_MUTED}});
        t.pct.pack({{"pady", 2}});
        ch_canvases.push_back(t);
    }
}

void LightPreviewWindow::_tick() {
    tk::cancel(next_);  // one chain of updates, also when called between two
    next_ = 0;
    // After _close a tick ends here and arms no new timer.
    if (!_running) return;
    // Reading and mixing come before any drawing, so a failure there leaves the whole window as it
    // was. A failure at tile 3 leaves the swatch and tiles 0 to 2 updated.
    try {
        const ChannelPercents levels = get_brightness();
        const ui::Rgb mixed = mix_color(levels, project->ch_colors);
        show(light_rect, {"-fill", ui::to_hex_lower(mixed)});
        show(light_glare, {"-fill", ui::to_hex_lower(glare_color(mixed))});
        show(light_lbl, {"-text", brightness_caption(levels), "-fill", caption_color(luminance(mixed))});
        for (size_t i = 0; i < ch_canvases.size(); ++i) {
            if (i >= levels.size()) throw std::out_of_range("fewer levels than tiles");
            const TileLook look = tile_look(levels[i], i, project->ch_colors, project->ch_names);
            Tile& t = ch_canvases[i];
            t.show(look);
        }
    } catch (...) {
        // The rest of this update is left; the next one tries again.
    }
    next_ = tk::after(UPDATE_MS, [this] { _tick(); });
}

// Labels and items are redrawn only when what they show changes: the window updates twenty
// times a second, mostly with the same levels.
void LightPreviewWindow::show(int item, const std::vector<std::string>& options) {
    // An item seen for the first time gets an empty entry here, so its first options are sent.
    std::vector<std::string>& shown = shown_items_[item];
    if (shown == options) return;
    tk::Words words{light_canvas, "itemconfigure", item};
    for (const std::string& o : options) words.emplace_back(o);
    tk::call(words);
    // Stored only after the call: if that throws, the old entry stays and the next update sends
    // the options again.
    shown = options;
}

void LightPreviewWindow::Tile::show(const TileLook& look) {
    if (look.fill != fill) {
        tk::call({canvas, "itemconfigure", rect, "-fill", look.fill});
        fill = look.fill;
    }
    // Text and colour belong to one label and go out together when either changes; a step from 0
    // to 1 changes both.
    if (look.percent != percent || look.lit != lit) {
        pct.configure({{"text", look.percent}, {"text_color", look.lit ? FG_ACCENT : FG_MUTED}});
        percent = look.percent;
        lit = look.lit;
    }
    if (look.name != name) {
        lbl.configure({{"text", look.name}});
        name = look.name;
    }
}

// Stops the updates but leaves the object alive, with running() false from then on. A second call
// finds no window and does nothing more to it.
void LightPreviewWindow::_close() {
    _running = false;
    tk::cancel(next_);
    next_ = 0;
    if (window.winfo_exists()) window.destroy();
}

}  // namespace korvelt
