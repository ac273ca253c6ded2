/*
 * Draws a message box's colours and builds Tk geometry strings, each geometry function extending
 * the one above it so that the centring arithmetic exists once.
 */
#include "dialogs/box_style.h"

#include "util/random.h"
#include "util/convert.h"

namespace korvelt::dialogs {

BoxColors draw_box_colors() {
    BoxColors c;
    c.bg = random_color(BG_COLORS);
    c.neon = random_color(NEON_COLORS);
    c.title = random_color(NEON_COLORS);
    c.text = random_color(TEXT_COLORS);
    c.button = random_color(NEON_COLORS);
    return c;
}

std::string centred_position(int parent_x, int parent_y, int parent_width, int parent_height, int width, int height) {
    // Widened before subtracting, so extreme sizes cannot overflow int. A 420 box over a 419
    // parent gives -1, which floors to -1 where plain division gives 0.
    const long long x = parent_x + floor_div(static_cast<long long>(parent_width) - width, 2LL);
    const long long y = parent_y + floor_div(static_cast<long long>(parent_height) - height, 2LL);
    // The plus stays before a negative number: Tk would measure a bare "-1" from the screen's
    // right edge.
    return "+" + std::to_string(x) + "+" + std::to_string(y);
}

std::string centred_geometry(int parent_x, int parent_y, int parent_width, int parent_height, int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height) +
           centred_position(parent_x, parent_y, parent_width, parent_height, width, height);
}

std::string box_geometry(int parent_x, int parent_y, int parent_width, int parent_height) {
    return centred_geometry(parent_x, parent_y, parent_width, parent_height, BOX_WIDTH, BOX_HEIGHT);
}

}  // namespace korvelt::dialogs
