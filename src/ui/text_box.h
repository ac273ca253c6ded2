#pragma once
// A multi-line text box with a slim scroll bar. Options: width, height, fg_color,
// text_color, font, corner_radius, border_width, border_color, wrap ("word", "char",
// "none"), state ("disabled": read-only; inserts are refused, the text is kept).
// Indices are Tk text indices ("1.0", "end", "insert").

#include <optional>

#include "ui/widget.h"

namespace korvelt::ui {

class TextBox : public Widget {
public:
    static constexpr const char* KIND = "TextBox";
    TextBox() = default;
    TextBox(const Widget& master, const Options& options = {});
    explicit TextBox(std::shared_ptr<detail::State> state) : Widget(std::move(state)) {}

    void insert(const std::string& index, const std::string& text, const std::string& tag = "");
    // Deletes [first, last), or the one character at `first`.
    void erase(const std::string& first, const std::optional<std::string>& last = std::nullopt);
    // Text of [first, last); get("1.0", "end") ends with "\n".
    std::string get(const std::string& first, const std::optional<std::string>& last = std::nullopt) const;
    // Only {"foreground", colour} is used.
    void tag_config(const std::string& tag, const Options& options);
    void see(const std::string& index);
    // The Tk text inside, for what the box does not wrap (tag ranges, searches).
    const std::string& text_path() const;
};

}  // namespace korvelt::ui
