#include <memory>

#include "dialogs/cyber_ui.h"
#include "ui/scrollable_frame.h"

namespace korvelt::dialogs {

std::optional<std::string> cyber_firmware_picker(const ui::Widget& parent, const std::vector<std::string>& files) {
    detail::require_gui_thread("cyber_firmware_picker");
    auto [window, theme] = cyber_window(parent, "⚡ Firmware Core", "600x400");
    // Outlives the window: the answer is read after the window is gone.
    auto chosen = std::make_shared<std::optional<std::string>>();

    cyber_label(window, "AVAILABLE FIRMWARE FILES", theme, 14, true).pack({{"pady", 15}});
    ui::ScrollableFrame list(window, {{"fg_color", theme.panel}});
    list.pack({{"fill", "both"}, {"expand", true}, {"padx", 20}, {"pady", 10}});

    for (const std::string& entry : files) {
        // Each button keeps its own copy of its entry.
        auto choose = [chosen, window, entry]() mutable {
            if (!chosen->has_value()) *chosen = entry;
            window.destroy();
        };
        cyber_button(list, entry, choose, theme).pack({{"fill", "x"}, {"pady", 4}});
    }

    window.wait_window();
    return *chosen;
}

}  // namespace korvelt::dialogs
