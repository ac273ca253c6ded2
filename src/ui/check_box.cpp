/*
 * Supplies the check box's part of an indicator widget: a boolean variable and the picture for
 * each of its two values. The variable alone holds the checked state; clicks write it, and get and
 * paint read it, so there is no second copy to keep in step.
 */
#include "ui/check_box.h"

#include "ui/indicator.h"

namespace korvelt::ui {

namespace {

using namespace detail;

class CheckState : public IndicatorState {
public:
    std::string kind() const override { return CheckBox::KIND; }
    const OptionTable& table() const override {
        static const OptionTable t = indicator_options({});
        return t;
    }
    bool selected() const override { return BooleanVar(var_).get(); }

protected:
    // Writes the opposite of what the variable holds now, which code elsewhere may have changed
    // since the last click.
    void clicked() override { BooleanVar(var_).set(!selected()); }
    Variable make_own() const override { return BooleanVar(false); }
    std::string paint_key() const override { return "check"; }

    raster::Pixels paint(const std::string& face, const std::string& ring, const std::string& mark) const override {
        using raster::Shape;
        // Box and tick are given in terms of SIZE, so they scale together; the corner radius and
        // line widths are fixed.
        const double s = SIZE;
        if (selected()) {
            return raster::paint(SIZE, SIZE, color_rgb(bg),
                                 {{Shape::box(0, 0, s, s, 5), color_rgb(face)},
                                  {Shape::stroke({s * 0.26, s * 0.52, s * 0.43, s * 0.69, s * 0.75, s * 0.33}, 2.2),
                                   color_rgb(mark)}});
        }
        // Unchecked, the inside takes the background colour and only the ring shows.
        return raster::paint(SIZE, SIZE, color_rgb(bg), raster::bordered_box(0, 0, s, s, 5, 2, color_rgb(bg), color_rgb(ring)));
    }
};

}  // namespace

CheckBox::CheckBox(const Widget& master, const Options& options) : Widget(make<CheckState>(master, options)) {}

bool CheckBox::get() const { return static_cast<CheckState&>(live()).selected(); }

}  // namespace korvelt::ui
