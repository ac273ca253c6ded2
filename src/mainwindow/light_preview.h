#pragma once
// A floating window that shows, twenty times a second, the colour the five channels make
// together at the levels a function hands it: a swatch with a glare disc and the phase
// caption, and one tile per channel. It only reads; each open window runs on its own.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mainwindow/light_mix.h"
#include "model/project.h"
#include "tk/events.h"
#include "ui/label.h"
#include "ui/window.h"

namespace korvelt {

class LightPreviewWindow {
public:
    static constexpr int W = 420;
    static constexpr int H = 300;
    static constexpr int UPDATE_MS = 50;

    using BrightnessFn = std::function<ChannelPercents()>;

    // Builds the window and shows the first update before returning.
    LightPreviewWindow(const ui::Widget& parent, std::shared_ptr<const Project> project, BrightnessFn get_brightness);
    ~LightPreviewWindow();
    LightPreviewWindow(const LightPreviewWindow&) = delete;
    LightPreviewWindow& operator=(const LightPreviewWindow&) = delete;

    // One update of every item and label; a failure leaves the rest of it undone, silently.
    // The next one follows 50 ms after this one ends.
    void _tick();
    // The close button: updates stop for good and the window goes.
    void _close();
    bool running() const { return _running; }

    struct Tile {
        std::string canvas;  // Tk path of the 55 x 55 square
        int rect = 0;
        ui::Label pct, lbl;
        // What the tile shows now.
        std::string fill = "#000000", percent = "0%", name;
        bool lit = false;
        void show(const TileLook& look);
    };

    std::shared_ptr<const Project> project;  // the one given, even after the window loads another
    BrightnessFn get_brightness;
    ui::Toplevel window;
    std::string light_canvas;
    int light_rect = 0, light_glare = 0, light_lbl = 0;
    std::vector<Tile> ch_canvases;

private:
    void _build();
    // The swatch item's options, sent when they differ from what it shows.
    void show(int item, const std::vector<std::string>& options);
    std::map<int, std::vector<std::string>> shown_items_;
    bool _running = true;
    tk::TimerId next_ = 0;
};

}  // namespace korvelt
