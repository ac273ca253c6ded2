#pragma once
// One canvas text item of a kit widget and the size it needs.

#include <string>
#include <utility>

#include "ui/font.h"

namespace korvelt::ui::detail {

struct TextLook {
    std::string text;
    Font font;
    std::string color;
    std::string justify = "center";
    int wrap = 0;  // wrap width in pixels, 0 for none
};

class TextFace {
public:
    // Creates the item (on top of the canvas) or restyles it; returns its width and height.
    std::pair<int, int> set(const std::string& canvas, const TextLook& look);
    void place(int x, int y, const std::string& anchor);
    void color(const std::string& color);
    const std::string& item() const { return item_; }

private:
    std::string canvas_, item_;
    TextLook last_;
    std::pair<int, int> size_{0, 0};
    std::string placed_;
};

}  // namespace korvelt::ui::detail
