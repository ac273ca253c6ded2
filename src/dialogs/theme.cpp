#include "dialogs/theme.h"

#include "util/random.h"
#include "dialogs/theme_tables.h"

namespace korvelt::dialogs {

Theme make_theme(std::size_t preset, std::size_t panel) {
    const Preset& p = CYBER_PRESETS.at(preset);
    auto color = [](std::string_view name) { return std::string(CYBER_COLORS[name]); };
    return Theme{
        color(THEME_PANEL_NAMES.at(panel)),
        color(p.accent),
        color(p.button),
        color(p.hover),
        color(p.border),
        color("white"),
        "Consolas",
    };
}

Theme random_theme() {
    // The preset is drawn first: the order of the draws is part of the sequence.
    const std::size_t preset = random_index(CYBER_PRESETS.size());
    const std::size_t panel = random_index(THEME_PANEL_NAMES.size());
    return make_theme(preset, panel);
}

}  // namespace korvelt::dialogs
