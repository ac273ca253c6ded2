#pragma once
// One status-ring frame painted into pixels the way the Tk canvas draws its items: no
// smoothing, a pixel taken when its centre lies inside the shape, coordinates rounded to
// whole pixels first. The ring shows one image instead of moving 114 canvas items every
// frame, which keeps the idle window (and its X server) almost free. No Tk needed.

#include "mainwindow/ring_frame.h"
#include "ui/raster.h"

namespace korvelt {

// Paints `frame` over `background` into `out` (size x size), reusing its storage: the dots
// as filled ellipses in their bounding boxes, then the star's segments as lines with round
// caps, in the order the canvas stacks them.
void paint_ring_frame(const RingFrame& frame, int size, ui::Rgb background, ui::raster::Pixels& out);

}  // namespace korvelt
