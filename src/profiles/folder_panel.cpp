/*
 * Builds the folder part shared by two dialogs and wires its buttons to navigation. The
 * constructor lays out the title, the optional parent button and the scrolling list from top to
 * bottom, then fills the list with sub-folders. Callers add their own rows afterwards, which
 * therefore come below. Button callbacks hold copies of the frame and of the target path instead
 * of a pointer to the panel object, so they work after that object has gone out of scope.
 */
#include "profiles/folder_panel.h"

#include "tk/interp.h"
#include "ui/button.h"
#include "ui/label.h"

namespace korvelt {

FolderPanel::FolderPanel(const ui::Widget& master, const FolderPanelLook& look, const FolderListing& listing,
                         std::function<void(const std::string&)> open) {
    frame = ui::Frame(master, {{"fg_color", "#0d0d1a"}, {"border_color", look.border_color}, {"border_width", 1}});
    frame.place({{"relx", 0.5}, {"rely", 0.5}, {"anchor", "center"}, {"relwidth", 0.45}, {"relheight", look.relheight}});
    frame.lift();

    ui::Label(frame, {{"text", look.title_prefix + listing.shown},
                      {"font", {"Courier", 11, "bold"}},
                      {"text_color", look.title_color}})
        .pack({{"pady", ui::Pad{12, 4}}});

    ui::Frame panel = frame;
    // Makes the command for one target. The old panel is destroyed before `open` runs, so two
    // panels never lie on top of each other during a move.
    auto move_to = [panel, open](const std::string& target) {
        return [panel, open, target]() mutable {
            panel.destroy();
            open(target);
        };
    };
    // Without a parent, as at "/", the button is left out rather than shown disabled.
    if (listing.parent) {
        ui::Button(frame, {{"text", "⬆ PARENT DIRECTORY (ORDNER HOCH)"},
                           {"fg_color", "#1a1a3a"},
                           {"hover_color", "#252550"},
                           {"text_color", "#3399FF"},
                           {"height", 28},
                           {"command", move_to(*listing.parent)}})
            .pack({{"fill", "x"}, {"padx", 20}, {"pady", 2}});
    }

    // Has to exist before the loop below, because add_list_button places its buttons inside it.
    // With fill and expand it takes the height the other rows leave over.
    list = ui::ScrollableFrame(frame, {{"fg_color", "#1e1e38"}, {"border_color", "#3a3a60"}, {"border_width", 1}});
    list.pack({{"fill", "both"}, {"expand", true}, {"padx", 20}, {"pady", 8}});
    for (const std::string& name : listing.folders) {
        // Upper case for display only, by Tcl's Unicode rules; the target keeps the name.
        const std::string shown_name = tk::call({"string", "toupper", name});
        add_list_button("📁  [" + shown_name + "]", look.folder_fill, look.folder_hover, look.folder_text,
                        move_to(join_path(listing.shown, name)));
    }
}

// The button is created but not placed: the caller packs it into its own row. Its command destroys
// the whole frame, not just that row.
ui::Button FolderPanel::cancel_button(const ui::Widget& row, const std::string& text, int width) {
    ui::Frame panel = frame;
    ui::Options look{{"text", text},
                     {"fg_color", "#3a1515"},
                     {"text_color", "#ff4444"},
                     {"border_color", "#ff4444"},
                     {"border_width", 1},
                     {"command", [panel]() mutable { panel.destroy(); }}};
    // Added only when positive, because passing 0 would override the kit's default width.
    if (width > 0) look.push_back({"width", width});
    return ui::Button(row, look);
}

// Packs at once, so buttons appear in the order of the calls: the constructor's folders first,
// then whatever the caller adds, such as the document files.
ui::Button FolderPanel::add_list_button(const std::string& text, const std::string& fill, const std::string& hover,
                                        const std::string& text_color, std::function<void()> command) {
    ui::Button button(list, {{"text", text},
                             {"anchor", "w"},
                             {"fg_color", fill},
                             {"hover_color", hover},
                             {"text_color", text_color},
                             {"height", 32},
                             {"command", ui::Command(std::move(command))}});
    button.pack({{"fill", "x"}, {"padx", 10}, {"pady", 3}});
    return button;
}

}  // namespace korvelt
