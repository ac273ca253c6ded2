// Geometry management of a widget: pack, grid and place with Tk's options.

#include "tk/interp.h"
#include "ui/state.h"
#include "ui/widget.h"

namespace korvelt::ui {

namespace {

// A geometry manager's command: its leading words, then the options as -key value
// ("in_" stands for Tk's "in").
tk::Words layout_words(tk::Words words, const Options& options) {
    for (const auto& o : options) {
        std::string key = o.key == "in_" ? "in" : o.key;
        words.emplace_back("-" + key);
        words.push_back(o.value.word());
    }
    return words;
}

}  // namespace

void Widget::pack(const Options& options) { tk::call(layout_words({"pack", live().path}, options)); }
void Widget::grid(const Options& options) { tk::call(layout_words({"grid", live().path}, options)); }
void Widget::place(const Options& options) { tk::call(layout_words({"place", live().path}, options)); }
void Widget::pack_forget() { tk::call({"pack", "forget", live().path}); }
void Widget::grid_forget() { tk::call({"grid", "forget", live().path}); }
void Widget::grid_remove() { tk::call({"grid", "remove", live().path}); }
void Widget::place_forget() { tk::call({"place", "forget", live().path}); }

void Widget::grid_rowconfigure(int index, const Options& options) {
    tk::call(layout_words({"grid", "rowconfigure", live().content(), index}, options));
}

void Widget::grid_columnconfigure(int index, const Options& options) {
    tk::call(layout_words({"grid", "columnconfigure", live().content(), index}, options));
}

void Widget::grid_propagate(bool on) { tk::call({"grid", "propagate", live().content(), on ? 1 : 0}); }
void Widget::pack_propagate(bool on) { tk::call({"pack", "propagate", live().content(), on ? 1 : 0}); }

}  // namespace korvelt::ui
