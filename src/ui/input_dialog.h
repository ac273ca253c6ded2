#pragma once
// A modal dialog asking for one line of text. Options: title, text (the prompt).
// get_input() shows it (once) and waits, with timers running, until the user confirms
// (OK or Return) or cancels (Cancel, Escape or closing the window). While a long operation
// runs (tk/operation.h) it is not shown and answers as cancelled.

#include <optional>
#include <string>

#include "ui/value.h"

namespace korvelt::ui {

class InputDialog {
public:
    InputDialog() : InputDialog(Options{}) {}
    InputDialog(std::initializer_list<Opt> options) : InputDialog(Options(options)) {}
    explicit InputDialog(const Options& options);

    // The typed text, or nothing when cancelled. Later calls return the same answer.
    std::optional<std::string> get_input();

private:
    std::string title_;
    std::string text_;
    bool asked_ = false;
    std::optional<std::string> answer_;
};

}  // namespace korvelt::ui
