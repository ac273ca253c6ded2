// The toolbar: six buttons in the compact look with the language's captions, hover feedback
// on the three file buttons, and the upload caption for any direct child showing one.

#include "i18n/relabel_rules.h"
#include "i18n/relabel_steps.h"
#include "ui/font.h"

namespace korvelt::relabel {

namespace {

constexpr const char* COMPACT_FILL = "#090A10";

struct Restyle {
    ui::Button ToolbarTargets::*button;
    int width;
    const char* hover_fill;
    const char* colour;  // border and caption
    bool own_font;       // the file buttons get a fresh Consolas 11 bold and radius 4
};

constexpr Restyle LOAD{&ToolbarTargets::load, 85, "#00AA44", "#00FF66", true};
constexpr Restyle SAVE{&ToolbarTargets::save, 85, "#006655", "#00FFCC", true};
constexpr Restyle MIX{&ToolbarTargets::mix, 85, "#AA0033", "#FF0055", true};
constexpr Restyle UPLOAD{&ToolbarTargets::upload, 95, "#111F15", "#00FF66", false};
constexpr Restyle SYNC{&ToolbarTargets::sync, 85, "#111A25", "#00CCFF", false};
constexpr Restyle CLEAR{&ToolbarTargets::clear, 95, "#1F1115", "#FF3333", false};

void restyle(ui::Button button, const Restyle& row, const std::string& text) {
    ui::Options options{{"text", text},           {"width", row.width},         {"height", 24},
                        {"fg_color", COMPACT_FILL}, {"hover_color", row.hover_fill}, {"border_color", row.colour},
                        {"border_width", 1},      {"text_color", row.colour}};
    if (row.own_font) {
        options.push_back({"font", ui::Font("Consolas", 11, "bold")});
        options.push_back({"corner_radius", 4});
    }
    button.configure(options);
}

void file_button(const SwitchRun& run, const Restyle& row, const TextKey& key, const char* bright,
                 std::function<std::string()> tooltip) {
    const ui::Button button = run.host.toolbar_targets().*row.button;
    if (button.is_null()) return;
    guarded(nullptr, [&] {
        restyle(button, row, run.table.text(key));
        // Border and the bright caption while the pointer is over the button, then its tooltip.
        ui::bind_border_hover(button, bright, row.colour);
        ui::bind_tooltip(button, run.host.tooltips(), std::move(tooltip));
    });
}

void controller_button(const SwitchRun& run, const Restyle& row, const std::string& text) {
    const ui::Button button = run.host.toolbar_targets().*row.button;
    if (button.is_null()) return;
    guarded(nullptr, [&] { restyle(button, row, text); });
}

}  // namespace

void toolbar(const SwitchRun& run) {
    file_button(run, LOAD, keys::BTN_LOAD, "#00FF00", [] { return std::string("Load existing Korv JSON Profile"); });
    file_button(run, SAVE, keys::BTN_SAVE, "#00FFFF", [] { return std::string("Save current RAM Profile as JSON"); });
    // MIX keeps this run's table and reads its tooltip from it at each hover.
    file_button(run, MIX, keys::BTN_LIVE, "#FF0077", [table = run.table] { return table.text(keys::TT_LIVE); });

    const std::string upload_caption = upload_text(run.table, run.code);
    if (const ui::Widget bar = run.host.toolbar_targets().toolbar; !bar.is_null()) {
        for (ui::Widget child : bar.winfo_children()) {
            guarded(nullptr, [&] {
                const std::string text = child.cget("text").str();
                if (text.find("UPLOAD") != std::string::npos || text.find("HOCHLADEN") != std::string::npos)
                    child.configure({{"text", upload_caption}});
            });
        }
    }
    controller_button(run, UPLOAD, upload_caption);
    controller_button(run, SYNC, run.table.text(keys::BTN_SYNC));
    controller_button(run, CLEAR, run.table.text(keys::BTN_DELETE));
}

}  // namespace korvelt::relabel
