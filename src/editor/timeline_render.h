#pragma once
// The picture of one day profile as a list of canvas items, computed without Tk: dawn
// and dusk bands, the hour grid, one lane per channel with flat level bars, the FADE and
// JUMP markers and the simulation cursor. The list is in stacking order; the widget
// deletes everything on the canvas and creates these items in turn.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/step.h"

namespace korvelt::editor {

struct FontSpec {
    int size = 9;
    bool bold = false;
    bool operator==(const FontSpec&) const = default;
};

struct CanvasItem {
    enum class Kind { Rectangle, Line, Polygon, Text };
    Kind kind = Kind::Line;
    std::vector<double> coords;
    // Tk item options ("-fill", "#3a3a60", ...) in order; the font travels apart.
    std::vector<std::pair<const char*, std::string>> options;
    std::optional<FontSpec> font;

    // The value of an option, or null when the item has none.
    const std::string* option(std::string_view name) const;
};

// Everything the picture depends on.
struct TimelineView {
    int width = 1;
    int height = 1;
    const std::vector<StepPtr>* steps = nullptr;  // in time order; null: no mode to draw
    const std::vector<std::string>* ch_names = nullptr;
    const std::vector<std::string>* ch_colors = nullptr;
    const Step* selected = nullptr;
    std::optional<double> sim_x;
    std::string lang = "en";
    int grid_step = 2;
};

// Empty when the canvas is narrower than 30 or lower than 20 pixels. Throws when a
// channel colour cannot be read, like any other fault in the model it draws.
std::vector<CanvasItem> build_timeline_items(const TimelineView& view);

// The lane label of a channel name: "Channel N" ("Kanal N" in German) for the default
// names, else the name itself; at most 9 characters are drawn.
std::string channel_label(const std::string& name, int ch, const std::string& lang);
// A channel colour scaled by a factor (_scale_color), written "#rrggbb".
std::string scaled_color(const std::string& hex_color, double factor);

}  // namespace korvelt::editor
