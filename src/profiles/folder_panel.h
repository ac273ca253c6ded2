#pragma once
// The top of the load browser and of the project save dialog: a framed panel laid over the
// middle of its master by relative placement, with the folder's path, a parent button and a
// scrolling list holding one button per sub-folder. Moving to another folder destroys the
// panel before `open` builds the next one.

#include <functional>
#include <string>

#include "profiles/folder_listing.h"
#include "ui/button.h"
#include "ui/frame.h"
#include "ui/scrollable_frame.h"

namespace korvelt {

struct FolderPanelLook {
    std::string border_color;
    double relheight = 0.6;
    std::string title_prefix;  // followed by the shown folder
    std::string title_color;
    std::string folder_fill, folder_hover, folder_text;
};

class FolderPanel {
public:
    FolderPanel(const ui::Widget& master, const FolderPanelLook& look, const FolderListing& listing,
                std::function<void(const std::string&)> open);

    // The red button in `row` that closes the panel; the kit's width unless `width` is given.
    ui::Button cancel_button(const ui::Widget& row, const std::string& text, int width = 0);

    // A left-aligned button of the list.
    ui::Button add_list_button(const std::string& text, const std::string& fill, const std::string& hover,
                               const std::string& text_color, std::function<void()> command);

    ui::Frame frame;
    ui::ScrollableFrame list;
};

}  // namespace korvelt
