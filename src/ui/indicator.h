#pragma once
// Inside the kit: the shared body of check boxes and radio buttons: an anti-aliased
// indicator and a text on one canvas, watching a variable.

#include "ui/canvas_state.h"
#include "ui/draw.h"
#include "ui/text_face.h"

namespace korvelt::ui::detail {

class IndicatorState : public CanvasState {
public:
    void build() override;
    void restyle(const std::vector<std::string>& changed) override;
    void on_event(const std::string& part, Ev ev, const tk::Args& args) override;
    void destroyed() override;
    Value computed(const std::string& key) const override;

    const Variable& variable() const { return var_; }

protected:
    static constexpr int SIZE = 20;
    virtual bool selected() const = 0;
    virtual void clicked() = 0;
    virtual raster::Pixels paint(const std::string& face, const std::string& ring, const std::string& mark) const = 0;
    virtual std::string paint_key() const = 0;
    // The variable used while none is given.
    virtual Variable make_own() const = 0;
    void redraw();

    Variable var_;
    Variable own_;

private:
    void attach_variable();
    std::string text_color() const;

    TextFace text_;
    std::string image_item_;
    SpritePtr indicator_;
    int trace_ = 0;
};

// The options both kinds share.
OptionTable indicator_options(OptionTable extra);

}  // namespace korvelt::ui::detail
