/*
 * Builds a multi-line text box by embedding a Tk text and a scroll bar as window items in a canvas
 * that paints the rounded frame. Scrolling runs in a loop: the bar asks the text to move, and the
 * text reports its visible range back through -yscrollcommand, which positions the bar. layout()
 * places both windows from the canvas size and options, and the public methods pass their work
 * straight to the inner text.
 */
#include "ui/text_box.h"

#include <algorithm>
#include <cstdlib>

#include "tk/interp.h"
#include "ui/canvas_state.h"
#include "ui/draw.h"
#include "ui/scroll_bar.h"
#include "ui/theme.h"

namespace korvelt::ui {

namespace {

using namespace detail;

class TextState : public CanvasState {
public:
    std::string kind() const override { return TextBox::KIND; }

    const OptionTable& table() const override {
        static const OptionTable t = {
            {"width", 200},
            {"height", 200},
            {"fg_color", theme::FIELD},
            {"text_color", theme::TEXT},
            {"font", Font()},
            {"corner_radius", theme::CORNER_RADIUS},
            {"border_width", 0},
            {"border_color", theme::FIELD_BORDER},
            {"wrap", "word"},
            {"state", "normal"},
            {"scrollbar_button_color", theme::SCROLLBAR},
            {"scrollbar_button_hover_color", theme::SCROLLBAR_HOVER},
        };
        return t;
    }

    // The text covers most of the canvas, so pointer bindings go on both windows to include the
    // padding around it. Enter and Leave stay on the outer window alone, so the text's own
    // crossing events don't run the caller's handler.
    std::vector<std::string> bind_targets(const std::string& event) const override {
        if (event == "<Enter>" || event == "<Leave>") return {path};
        if (event.find("Button") != std::string::npos || event.find("Motion") != std::string::npos)
            return {path, inner};
        return {inner};  // keys, focus, paste
    }

    std::string focus_target() const override { return inner; }

    void build() override {
        make_canvas(integer("width"), integer("height"));
        inner = path + ".kv_text";
        // The size of one character by one line is a placeholder; layout() sets the real size in
        // pixels through the canvas item.
        tk::call({"text", inner, "-borderwidth", 0, "-highlightthickness", 0, "-relief", "flat", "-padx", 4, "-pady",
                  2, "-width", 1, "-height", 1, "-selectbackground", theme::SELECTION, "-selectforeground", theme::TEXT,
                  "-inactiveselectbackground", theme::SELECTION});
        add_part(inner, Role::PART, "Text");
        bar_.build(
            *this, path + ".kv_bar", [this](double f) { tk::call({inner, "yview", "moveto", std::clamp(f, 0.0, 1.0)}); },
            [this](int pages) { tk::call({inner, "yview", "scroll", pages, "pages"}); });
        // Tk passes the first and last visible fractions: "0.0" and "0.25" mean the top quarter is
        // in view. This also runs when typing or the keyboard scrolls the text, which keeps the
        // bar in step without further calls.
        std::string scroll = own_command(*this, [this](const tk::Args& a) {
            if (a.size() >= 2) bar_.set(std::atof(a[0].c_str()), std::atof(a[1].c_str()));
        });
        tk::call({inner, "configure", "-yscrollcommand", scroll});
        text_item_ = tk::call({path, "create", "window", 0, 0, "-window", inner, "-anchor", "nw"});
        bar_item_ = tk::call({path, "create", "window", 0, 0, "-window", bar_.canvas(), "-anchor", "nw"});
        restyle({});
    }

    void restyle(const std::vector<std::string>& changed) override {
        // The log view toggles its state around every line it takes: nothing to redraw.
        if (changed.size() == 1 && changed[0] == "state") {
            // A list holding more than "state", or the empty list from build(), doesn't come here
            // and takes the full path below, which sets the state as well.
            tk::call({inner, "configure", "-state", disabled() ? "disabled" : "normal"});
            return;
        }
        follow_bg(changed);
        if (changed_any(changed, {"width", "height"})) request_size(integer("width"), integer("height"));
        std::string f = fill();
        tk::call({inner, "configure", "-background", f, "-foreground", str("text_color"), "-insertbackground",
                  str("text_color"), "-font", font("font").name(), "-wrap", str("wrap"), "-state",
                  disabled() ? "disabled" : "normal"});
        bar_.style(f, str("scrollbar_button_color"), str("scrollbar_button_hover_color"));
        // Needed for colour changes too, not just for new sizes, because layout() is what repaints
        // the frame.
        layout();
    }

    void on_event(const std::string& part, Ev ev, const tk::Args& args) override {
        // The bar's events are sorted out first, so its presses and size changes never reach the
        // box's own handling.
        if (part == bar_.canvas()) {
            bar_.on_event(ev, args);
        } else if (took_size(part, ev, args)) {
            layout();
        } else if (part == path && ev == Ev::PRESS) {
            // A click on the padding or border hits the canvas rather than the text, so the focus
            // is handed on.
            tk::call({"focus", inner});
        }
    }

    std::string inner;

private:
    void layout() {
        int bw = integer("border_width"), r = integer("corner_radius");
        box_.draw(path, 0, 0, w_, h_, BoxStyle::uniform(r, bw, fill(), color("border_color"), bg), true);
        // The padding grows with the corner radius to keep the square text window away from the
        // rounded corners: border 1 and radius 9 give 1 + 3 = 4 pixels.
        int pad = bw + std::max(2, r / 3);
        int bar_w = ScrollBar::WIDTH;
        // The extra 2 pixels become the gap between text and bar. The floor of 1 matters because
        // Tk reads a window item size of 0 as the window's own requested size.
        int text_w = std::max(1, w_ - 2 * pad - bar_w - 2), text_h = std::max(1, h_ - 2 * pad);
        tk::call({path, "coords", text_item_, pad, pad});
        tk::call({path, "itemconfigure", text_item_, "-width", text_w, "-height", text_h});
        tk::call({path, "coords", bar_item_, w_ - pad - bar_w, pad});
        tk::call({path, "itemconfigure", bar_item_, "-width", bar_w, "-height", text_h});
    }

    RoundBox box_;
    ScrollBar bar_;
    std::string text_item_, bar_item_;
};

TextState& text_state(detail::State& st) { return static_cast<TextState&>(st); }

}  // namespace

TextBox::TextBox(const Widget& master, const Options& options) : Widget(make<TextState>(master, options)) {}

void TextBox::insert(const std::string& index, const std::string& text, const std::string& tag) {
    auto& st = text_state(live());
    // Without a tag argument Tk gives the new text the tags found on both sides of the insertion
    // point; with one, the text gets exactly that tag.
    if (tag.empty())
        tk::call({st.inner, "insert", index, text});
    else
        tk::call({st.inner, "insert", index, text, tag});
}

void TextBox::erase(const std::string& first, const std::optional<std::string>& last) {
    auto& st = text_state(live());
    if (last)
        tk::call({st.inner, "delete", first, *last});
    else
        tk::call({st.inner, "delete", first});
}

std::string TextBox::get(const std::string& first, const std::optional<std::string>& last) const {
    auto& st = text_state(live());
    return last ? tk::call({st.inner, "get", first, *last}) : tk::call({st.inner, "get", first});
}

// Options are gathered first and sent in one call, so an unsupported key throws before the tag is
// altered.
void TextBox::tag_config(const std::string& tag, const Options& options) {
    auto& st = text_state(live());
    tk::Words words{st.inner, "tag", "configure", tag};
    for (const auto& o : options) {
        if (o.key != "foreground") throw Error("TextBox tags take only \"foreground\", not \"" + o.key + "\"");
        words.emplace_back("-foreground");
        words.push_back(o.value.word());
    }
    tk::call(words);
}

const std::string& TextBox::text_path() const { return text_state(live()).inner; }

// Tk leaves the view alone if the index is already visible; otherwise the text scrolls and the bar
// follows through -yscrollcommand.
void TextBox::see(const std::string& index) { tk::call({text_state(live()).inner, "see", index}); }

}  // namespace korvelt::ui
