#pragma once
// The product logo at the toolbar's left end; a click opens the vendor's web site.

#include <filesystem>

#include "ui/image.h"
#include "ui/label.h"

namespace korvelt {

struct ToolbarLogo {
    ui::Image image;  // 74 x 74
    ui::Label label;  // null without the logo
};

// The logo from `file`, packed at the left of `toolbar`. A missing or unreadable file never
// stops the toolbar: one line on standard output says why, and whatever was made stays.
ToolbarLogo make_toolbar_logo(const ui::Widget& toolbar, const std::filesystem::path& file);

}  // namespace korvelt
