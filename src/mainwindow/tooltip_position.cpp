/*
 * Places the tooltip by applying one rule, along(), to each axis by itself, so it can flip on one
 * axis and not on the other.
 */
#include "mainwindow/tooltip_position.h"

#include <algorithm>

namespace korvelt {

namespace {

int along(int pointer, int offset, int size, int screen) {
    const int after = pointer + offset;
    if (after + size <= screen) return after;
    // On a 1920 wide screen with pointer 1900 and width 100, 1910 + 100 is too far, so this gives
    // 1900 - 10 - 100 = 1790.
    return std::max(0, pointer - offset - size);
}

}  // namespace

std::pair<int, int> tooltip_position(int x, int y, int width, int height, int screen_width, int screen_height) {
    return {along(x, TOOLTIP_OFFSET_X, width, screen_width), along(y, TOOLTIP_OFFSET_Y, height, screen_height)};
}

}  // namespace korvelt
