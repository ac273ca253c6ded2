#pragma once
// The two read-outs beside the status ring: the light phase, the next step and the PAR value
// on the left; the controller's temperature, Wi-Fi signal and LED load on the right. Three
// rows of an icon and a text each; the texts change only when a caller feeds them.

#include <functional>
#include <string>
#include <vector>

#include "ui/frame.h"
#include "ui/label.h"
#include "util/json.h"

namespace korvelt {

// A text by key from a source of translated texts; empty when the owner offers none, and
// the built-in prefixes are shown.
using TextLookup = std::function<std::string(const std::string& key)>;

struct InfoRow {
    const char* icon;
    const char* key;
    const char* prefix;         // the built-in prefix
    const char* initial_value;
    const char* update_prefix;  // the built-in prefix from the first update on, when it differs
};

// A value as the read-outs write it: a text as it is, a whole number as its digits, a
// floating-point number with at least one decimal ("38.0", "30.2").
std::string info_value_text(const Json& value);

// The frame and its three rows, shared by both read-outs.
class InfoWidget {
public:
    InfoWidget(const ui::Widget& owner, const std::vector<InfoRow>& rows, TextLookup get_text);
    InfoWidget(const InfoWidget&) = delete;
    InfoWidget& operator=(const InfoWidget&) = delete;

    // The key's text from the owner's source, else the built-in prefix; asked anew each time.
    std::string get_t(const std::string& key, const std::string& fallback) const;

    ui::Frame frame;
    std::vector<ui::Label> icons, texts;

protected:
    // Looks all prefixes up first, then rewrites every row: prefix, value, unit.
    void rewrite(const std::vector<std::string>& values_with_units);

private:
    const std::vector<InfoRow>& rows_;  // one of the read-outs' fixed tables
    TextLookup get_text_;
};

class AquaristikLeftWidget : public InfoWidget {
public:
    explicit AquaristikLeftWidget(const ui::Widget& owner, TextLookup get_text = {});
    // par: a whole or a floating-point number, written as it comes.
    void update_data(const std::string& phase, const std::string& next_phase, const Json& par);

    ui::Label lbl_sun_text = texts[0];
    ui::Label lbl_time_text = texts[1];
    ui::Label lbl_par_text = texts[2];
};

class AquaristikRightWidget : public InfoWidget {
public:
    explicit AquaristikRightWidget(const ui::Widget& owner, TextLookup get_text = {});
    // led_load: a whole or a floating-point number, written as it comes. The load row's prefix
    // becomes "realLoad : " from the first update on.
    void update_hardware(double temp, long long rssi, const Json& led_load);

    ui::Label lbl_temp_text = texts[0];
    ui::Label lbl_wifi_text = texts[1];
    ui::Label lbl_load_text = texts[2];
};

}  // namespace korvelt
