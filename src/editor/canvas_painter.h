#pragma once
// Puts a list of timeline items on a Tk canvas. Every call is a list of words; the
// option values are kept as shared Tcl objects, so the colours and fonts Tk has parsed
// once are not parsed again on the next repaint (the timeline repaints 25 times a second
// during playback).

#include <string>
#include <utility>
#include <vector>

#include "editor/timeline_render.h"

namespace korvelt::editor {

// Keeps a Tk canvas showing a list of items.
class CanvasPainter {
public:
    explicit CanvasPainter(std::string canvas) : canvas_(std::move(canvas)) {}

    // Makes the canvas show exactly `items`, in stacking order: the picture that deleting
    // every item and creating the list gives. When the list has the shape of the one shown
    // (the same kinds and option names in the same order), the items on the canvas are
    // changed in place where they differ, so a repaint that only moves the playback cursor
    // touches the cursor's three items. A failing Tk call leaves the canvas to be painted
    // afresh next time.
    void paint(const std::vector<CanvasItem>& items);
    // Deletes every item.
    void clear();

private:
    void paint_afresh(const std::vector<CanvasItem>& items);
    void update(size_t index, const CanvasItem& item);

    std::string canvas_;
    std::vector<CanvasItem> shown_;
    std::vector<std::string> ids_;  // of the shown items, in order
};

// The named Tk font of the editor's "Consolas" texts at a size, for canvas items and
// plain widgets alike.
std::string editor_font(int size, bool bold);

}  // namespace korvelt::editor
