/*
 * Keeps one canvas text item and remembers its last look, size and position, so repeated calls
 * with the same values skip the Tk work. set() must come first, because it creates the item that
 * place() moves.
 */
#include "ui/text_face.h"

#include "tk/interp.h"
#include "ui/draw.h"

namespace korvelt::ui::detail {

std::pair<int, int> TextFace::set(const std::string& canvas, const TextLook& look) {
    pinned(look.color);
    if (item_.empty()) {
        canvas_ = canvas;
        item_ = tk::call({canvas_, "create", "text", 0, 0, "-text", look.text, "-font", look.font.name(), "-fill",
                          look.color, "-justify", look.justify, "-width", look.wrap, "-anchor", "nw"});
    } else if (look.text == last_.text && look.font == last_.font && look.justify == last_.justify &&
               look.wrap == last_.wrap) {
        // Colour doesn't affect the size, so the cached size stays valid. color() compares against
        // last_, which therefore must not be overwritten before this call.
        color(look.color);
        return size_;
    } else {
        tk::call({canvas_, "itemconfigure", item_, "-text", look.text, "-font", look.font.name(), "-fill", look.color,
                  "-justify", look.justify, "-width", look.wrap});
    }
    last_ = look;
    if (look.text.empty()) {
        // Empty text takes no width but still one line of height.
        size_ = {0, look.font.linespace()};
    } else {
        size_ = item_size(canvas_, item_);
    }
    return size_;
}

void TextFace::place(int x, int y, const std::string& anchor) {
    std::string key = std::to_string(x) + "," + std::to_string(y) + anchor;
    // The key joins position and anchor, such as "10,5nw", so a change in either one moves the
    // item.
    if (key == placed_) return;
    tk::call({canvas_, "coords", item_, x, y});
    tk::call({canvas_, "itemconfigure", item_, "-anchor", anchor});
    placed_ = key;
}

void TextFace::color(const std::string& color) {
    if (item_.empty() || color == last_.color) return;
    pinned(color);
    tk::call({canvas_, "itemconfigure", item_, "-fill", color});
    last_.color = color;
}

}  // namespace korvelt::ui::detail
