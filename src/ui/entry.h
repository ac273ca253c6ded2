#pragma once
// A one-line text field. Options: width, height, font, fg_color, border_color,
// border_width (2), corner_radius, text_color, placeholder_text (grey while the field is
// empty and unfocused; get() never returns it), placeholder_text_color, show ("*"),
// justify, state ("disabled" refuses typing and inserts but keeps the text).

#include <functional>
#include <optional>

#include "ui/widget.h"

namespace korvelt::ui {

class Entry : public Widget {
public:
    static constexpr const char* KIND = "Entry";
    Entry() = default;
    Entry(const Widget& master, const Options& options = {});
    explicit Entry(std::shared_ptr<detail::State> state) : Widget(std::move(state)) {}

    std::string get() const;
    // Tk entry indices: 0, "end", "insert".
    void insert(const tk::Word& index, const std::string& text);
    // Deletes from `first` up to (not including) `last`; one character without `last`.
    void erase(const tk::Word& first, const std::optional<tk::Word>& last = std::nullopt);
    // Calls fn with the text (as get() gives it) after every change: typing, insert, erase.
    // One watcher per entry; a second call replaces the first.
    void on_text_change(std::function<void(const std::string&)> fn);
};

}  // namespace korvelt::ui
