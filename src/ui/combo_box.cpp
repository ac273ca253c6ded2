/*
 * Adds an arrow button and a drop-down list to the kit's text field. The text lives in a Tcl
 * variable, either the caller's or one of the widget's own, that the inner entry is bound to, so
 * typing, set and picking all change the same value. A press opens a Tk menu, whose entries call
 * pick_command_ with their index; pick then stores the text and runs the caller's command. reserve
 * gives the arrow's width to both drawing and hit testing.
 */
#include "ui/combo_box.h"

#include <algorithm>

#include "tk/interp.h"
#include "ui/field.h"
#include "ui/theme.h"

namespace korvelt::ui {

namespace {

using namespace detail;

raster::Pixels paint_chevron(const std::string& color) {
    using raster::Shape;
    return raster::paint(12, 8, std::nullopt, {{Shape::stroke({2, 2, 6, 6, 10, 2}, 1.8), color_rgb(color)}});
}

class ComboState : public FieldState {
public:
    std::string kind() const override { return ComboBox::KIND; }

    const OptionTable& table() const override {
        static const OptionTable t = field_options({
            {"values", StringList{}},
            {"variable", Value()},
            {"command", Value()},
            {"dropdown_font", Value()},
            {"button_color", theme::CONTROL},
            {"button_hover_color", theme::CONTROL_HOVER},
            {"dropdown_fg_color", theme::SURFACE},
            {"dropdown_text_color", theme::TEXT},
            {"dropdown_hover_color", theme::ACCENT},
        });
        return t;
    }

    Value computed(const std::string& key) const override {
        // While no variable is given, asking for the option yields the one in use.
        if (key == "variable" && opt("variable").empty()) return Value(var_);
        return Value();
    }

    void build() override {
        // Has to precede restyle, whose attach_variable configures inner.
        build_field();
        // One command serves every menu entry; open appends the entry's index to it.
        pick_command_ = own_command(*this, [this](const tk::Args& a) {
            if (!a.empty()) pick(tk::to_int(a[0]));
        });
        restyle({});
    }

    void restyle(const std::vector<std::string>& changed) override {
        if (changed_any(changed, {"variable"})) attach_variable();
        style_field(changed);
    }

    void on_event(const std::string& part, Ev ev, const tk::Args& args) override {
        // Read-only, the whole box opens the list, since the field takes no typing.
        const bool on_arrow = part == path && args.size() >= 3 && tk::to_int(args[1]) >= w_ - reserve();
        // The arrow test insists on the canvas itself, as an x reported by inner is measured from
        // inner's own edge. At width 200 with a reserve of 28, the arrow starts at x = 172.
        if (ev == Ev::PRESS && (on_arrow || (entry_state() == "readonly" && (part == path || part == inner)))) {
            if (!disabled()) open();
            return;
        }
        FieldState::on_event(part, ev, args);
        // The arrow's colour depends on hovering, so the box is drawn again once the base has
        // handled the event.
        if (part == path && (ev == Ev::ENTER || ev == Ev::LEAVE)) layout();
    }

    std::string text() const { return var_.get_text(); }
    void set(const std::string& text) { var_.set_text(text); }

    void open() {
        // The menu is made on the first opening and reused; its colours, font and entries are set
        // afresh each time, so option changes show at the next opening.
        if (menu_.empty()) {
            menu_ = path + ".kv_menu";
            tk::call({"menu", menu_, "-tearoff", 0, "-borderwidth", 1, "-activeborderwidth", 0, "-relief", "flat"});
        }
        Font f = opt("dropdown_font").empty() ? font("font") : opt("dropdown_font").font();
        tk::call({menu_, "configure", "-background", str("dropdown_fg_color"), "-foreground",
                  str("dropdown_text_color"), "-activebackground", str("dropdown_hover_color"), "-activeforeground",
                  str("dropdown_text_color"), "-font", f.name()});
        tk::call({menu_, "delete", 0, "end"});
        StringList values = opt("values").strings();
        for (size_t i = 0; i < values.size(); ++i)
            tk::call({menu_, "add", "command", "-label", values[i], "-command",
                      tk::list_text({pick_command_, std::to_string(i)})});
        // With nothing to offer no menu pops up; the old entries are already gone.
        if (values.empty()) return;
        int x = tk::to_int(tk::call({"winfo", "rootx", path}));
        // Adding the drawn height puts the list directly below the box.
        int y = tk::to_int(tk::call({"winfo", "rooty", path})) + h_;
        tk::call({"tk_popup", menu_, x, y});
    }

protected:
    // Makes the arrow part as wide as the box is high inside its border: height 32 with border 2
    // gives 28, and never less than 18.
    int reserve() const override { return std::max(18, h_ - 2 * integer("border_width")); }

    void layout() override {
        int bw = integer("border_width"), r = integer("corner_radius");
        int arrow_w = reserve();
        std::string button = hovered && !disabled() ? str("button_hover_color") : str("button_color");
        // The whole box in the button colour, then the field over its left part.
        box_.draw(path, 0, 0, w_, h_, BoxStyle::uniform(r, bw, button, color("border_color"), bg), true);
        BoxStyle left = BoxStyle::uniform(r, bw, fill(), color("border_color"), bg);
        // Squares two corners of the field box so that it meets the arrow part in a straight edge.
        left.radius[1] = left.radius[2] = 0;
        field_box_.draw(path, 0, 0, w_ - arrow_w, h_, left);
        tk::call({path, "raise", window_item_});
        // The key names the text colour because the picture depends on nothing else.
        auto chevron = sprite("chevron|" + text_color(), [&] { return paint_chevron(text_color()); });
        // Half the picture's width of 12 is taken off to centre it: at width 200 and reserve 28 it
        // starts at 180.
        int cx = w_ - arrow_w / 2 - 6, cy = h_ / 2 - 3;
        if (arrow_item_.empty())
            arrow_item_ = tk::call({path, "create", "image", cx, cy, "-anchor", "nw", "-image", chevron->name});
        else {
            tk::call({path, "coords", arrow_item_, cx, cy});
            tk::call({path, "itemconfigure", arrow_item_, "-image", chevron->name});
        }
        // Replaced only after the item shows the new image, so the old sprite stays held while
        // still in use.
        chevron_ = chevron;
        layout_entry();
    }

private:
    void attach_variable() {
        Variable given = opt("variable").variable();
        // The widget's own variable is made at most once, starting with the first value. It keeps
        // its text while a caller's variable is in use and returns with it when that is taken
        // away.
        if (given.empty() && own_.empty()) {
            StringList values = opt("values").strings();
            own_ = StringVar(values.empty() ? "" : values.front());
        }
        var_ = given.empty() ? own_ : given;
        tk::call({inner, "configure", "-textvariable", var_.name()});
    }

    void pick(int index) {
        // The widget may have been disabled or destroyed since the list opened.
        if (!alive || disabled()) return;
        StringList values = opt("values").strings();
        // The values are read again at this point, so an index from an older list may no longer
        // fit.
        if (index < 0 || static_cast<size_t>(index) >= values.size()) return;
        std::string choice = values[static_cast<size_t>(index)];
        // Set before the command runs, so a command that calls get sees the new choice. Nothing
        // follows run_command, which may destroy the widget.
        var_.set_text(choice);
        run_command(choice);
    }

    Variable var_;
    Variable own_;  // used while no variable is given
    std::string menu_, pick_command_, arrow_item_;
    RoundBox field_box_;
    SpritePtr chevron_;
};

// Valid only for a state made as a ComboState, as the constructor below does.
ComboState& combo_state(detail::State& st) { return static_cast<ComboState&>(st); }

}  // namespace

ComboBox::ComboBox(const Widget& master, const Options& options) : Widget(make<ComboState>(master, options)) {}

std::string ComboBox::get() const { return combo_state(live()).text(); }
void ComboBox::set(const std::string& text) { combo_state(live()).set(text); }
void ComboBox::open_dropdown() {
    auto& st = combo_state(live());
    // open itself does not look at the disabled state, so each caller has to.
    if (!st.disabled()) st.open();
}

}  // namespace korvelt::ui
