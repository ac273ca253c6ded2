/*
 * Draws a round indicator whose selection lives in a text variable: a button is selected while
 * that text equals its value option, with no flag of its own to keep in step. Selecting writes the
 * value, so buttons on the same variable with other values then read as unselected.
 */
#include "ui/radio_button.h"

#include "ui/indicator.h"

namespace korvelt::ui {

namespace {

using namespace detail;

class RadioState : public IndicatorState {
public:
    std::string kind() const override { return RadioButton::KIND; }
    const OptionTable& table() const override {
        static const OptionTable t = indicator_options({{"value", ""}, {"command", Value()}});
        return t;
    }
    bool selected() const override { return var_.get_text() == str("value"); }

    void select() {
        if (!disabled() && !selected()) var_.set_text(str("value"));
    }

    void clicked() override {
        // Selecting comes first, so the command already reads the new value from the variable.
        select();
        run_command();
    }

protected:
    Variable make_own() const override { return StringVar(""); }
    std::string paint_key() const override { return "radio"; }

    raster::Pixels paint(const std::string& face, const std::string& ring, const std::string&) const override {
        using raster::Shape;
        const double c = SIZE / 2.0;
        // Layers go from back to front. The second disc is 2 pixels smaller and leaves a ring that
        // wide; were SIZE 20, the radii would be 10, 8 and 5 for the dot.
        std::vector<raster::Layer> layers = {{Shape::disc(c, c, c), color_rgb(ring)},
                                             {Shape::disc(c, c, c - 2), color_rgb(bg)}};
        if (selected()) layers.push_back({Shape::disc(c, c, c * 0.5), color_rgb(face)});
        return raster::paint(SIZE, SIZE, color_rgb(bg), layers);
    }
};

}  // namespace

RadioButton::RadioButton(const Widget& master, const Options& options) : Widget(make<RadioState>(master, options)) {}

bool RadioButton::selected() const { return static_cast<RadioState&>(live()).selected(); }
void RadioButton::select() { static_cast<RadioState&>(live()).select(); }

}  // namespace korvelt::ui
