#pragma once
// Puts a list of timeline items on a Tk canvas. Every call is a list of words; the
// option values are kept as shared Tcl objects, so the colours and fonts Tk has parsed
// once are not parsed again on the next repaint (the timeline repaints 25 times a second
// during playback).

#include <string>
#include <vector>

#include "editor/timeline_render.h"

namespace korvelt::editor {

// Deletes every item of `canvas` and creates `items` in order.
void paint_items(const std::string& canvas, const std::vector<CanvasItem>& items);

// The named Tk font of the editor's "Consolas" texts at a size, for canvas items and
// plain widgets alike.
std::string editor_font(int size, bool bold);

}  // namespace korvelt::editor
