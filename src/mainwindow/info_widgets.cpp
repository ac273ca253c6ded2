/*
 * Builds a grid of icon and text labels from a fixed row table and later rewrites only the texts.
 * The constructor fills the labels with initial values; the update methods format their arguments
 * with units and pass them to rewrite, which joins them to freshly looked-up prefixes. Values are
 * matched to rows by position, so a table's order and the order of arguments given to rewrite must
 * stay in step.
 */
#include "mainwindow/info_widgets.h"

#include "util/convert.h"

namespace korvelt {

namespace {

// The derived class binds its named labels to texts 0 to 2, so each table needs at least three
// rows. InfoWidget keeps a reference to the table, which therefore has to outlive the widget.
const std::vector<InfoRow> LEFT_ROWS = {
    {"☀️", "lbl_widget_phase", "Phase: ", "RAMP UP (Dawn)", nullptr},
    {"⏳", "lbl_widget_next", "Next : ", "MIDDAY HIGH (11:15)", nullptr},
    {"🌱", "lbl_widget_par", "PAR  : ", "280 µmol/m²s", nullptr},
};
const std::vector<InfoRow> RIGHT_ROWS = {
    {"🌡️", "lbl_widget_controller", "Controller: ", "38°C", nullptr},
    {"📶", "lbl_widget_wifi", "Wi-Fi : ", "-54 dBm", nullptr},
    {"💡", "lbl_widget_load", "LED Load: ", "0 %", "realLoad : "},
};

}  // namespace

std::string info_value_text(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    return number_text(value);
}

InfoWidget::InfoWidget(const ui::Widget& owner, const std::vector<InfoRow>& rows, TextLookup get_text)
    : frame(owner, {{"fg_color", "transparent"}}), rows_(rows), get_text_(std::move(get_text)) {
    frame.grid_columnconfigure(0, {{"weight", 0}});
    // The text column takes the spare width; the icon column keeps its own.
    frame.grid_columnconfigure(1, {{"weight", 1}});
    for (size_t r = 0; r < rows.size(); ++r) {
        const int row = static_cast<int>(r);
        ui::Label icon(frame, {{"text", rows[r].icon}, {"font", {"Segoe UI", 12}}});
        icon.grid({{"row", row}, {"column", 0}, {"padx", {0, 5}}, {"pady", 1}, {"sticky", "w"}});
        icons.push_back(icon);
        // get_t reads the member get_text_, not the constructor's parameter, which has already
        // been moved from.
        ui::Label text(frame, {{"text", get_t(rows[r].key, rows[r].prefix) + rows[r].initial_value},
                               {"font", {"Courier New", 12, "bold"}},
                               {"text_color", "#a0a0b8"},
                               {"anchor", "w"}});
        text.grid({{"row", row}, {"column", 1}, {"pady", 1}, {"sticky", "w"}});
        texts.push_back(text);
    }
}

std::string InfoWidget::get_t(const std::string& key, const std::string& fallback) const {
    // The fallback serves only when no lookup was given; an empty text returned by the lookup is
    // used as it is.
    return get_text_ ? get_text_(key) : fallback;
}

void InfoWidget::rewrite(const std::vector<std::string>& values_with_units) {
    // With all prefixes gathered first, a lookup that throws leaves every row untouched instead of
    // some rewritten.
    std::vector<std::string> prefixes;
    for (const InfoRow& row : rows_)
        prefixes.push_back(get_t(row.key, row.update_prefix ? row.update_prefix : row.prefix));
    for (size_t r = 0; r < texts.size() && r < values_with_units.size(); ++r)
        texts[r].configure({{"text", prefixes[r] + values_with_units[r]}});
}

AquaristikLeftWidget::AquaristikLeftWidget(const ui::Widget& owner, TextLookup get_text)
    : InfoWidget(owner, LEFT_ROWS, std::move(get_text)) {}

void AquaristikLeftWidget::update_data(const std::string& phase, const std::string& next_phase, const Json& par) {
    rewrite({phase, next_phase, info_value_text(par) + " µmol/m²s"});
}

AquaristikRightWidget::AquaristikRightWidget(const ui::Widget& owner, TextLookup get_text)
    : InfoWidget(owner, RIGHT_ROWS, std::move(get_text)) {}

void AquaristikRightWidget::update_hardware(double temp, long long rssi, const Json& led_load) {
    // A load of 12 without a lookup gives the last row "realLoad : 12 %".
    rewrite({number_text(temp) + "°C", std::to_string(rssi) + " dBm", info_value_text(led_load) + " %"});
}

}  // namespace korvelt
