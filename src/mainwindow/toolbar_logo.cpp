/*
 * Builds the logo label step by step into one ToolbarLogo and returns it on every path, so a
 * failure leaves the members not yet reached in their default state.
 */
#include "mainwindow/toolbar_logo.h"

#include "mainwindow/vendor_site.h"
#include "util/console.h"

namespace korvelt {

ToolbarLogo make_toolbar_logo(const ui::Widget& toolbar, const std::filesystem::path& file) {
    ToolbarLogo logo;
    try {
        // exists() can itself throw, for instance when the file system reports an error, so the
        // check belongs inside the try.
        if (!std::filesystem::exists(file)) {
            console::line("[System] Toolbar-Logo nicht gefunden auf Pfad: " + file.string());
            return logo;
        }
        logo.image = ui::Image(file, 74, 74);
        logo.label = ui::Label(toolbar, {{"image", logo.image}, {"text", ""}});
        logo.label.pack({{"side", "left"}, {"padx", {25, 15}}, {"pady", {0, 20}}});
        logo.label.configure({{"cursor", "hand2"}});
        logo.label.bind("<Button-1>", [] { open_vendor_site(); });
        console::line("[System] Toolbar-Logo geladen: " + file.string());
    } catch (const std::exception& e) {
        console::line(std::string("[System] Toolbar-Logo Fehler: ") + e.what());
    }
    return logo;
}

}  // namespace korvelt
