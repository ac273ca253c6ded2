#pragma once
// Inside the language switch: the stages it runs in order, each with its own guards, on the
// language table of one run.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "i18n/language_switch.h"
#include "i18n/translations.h"

namespace korvelt::relabel {

struct SwitchRun {
    LanguageSwitchHost& host;
    std::string code;
    LanguageTable table;
};

void toolbar(const SwitchRun& run);
void channels(const SwitchRun& run);
void left_panel(const SwitchRun& run);
void lower_panel(const SwitchRun& run);
void right_panel(const SwitchRun& run);

// A new text for a widget's text, or nothing to keep it.
using TextRule = std::function<std::optional<std::string>(const std::string&)>;

// Depth-first over `top` and everything below it in creation order. A widget with a
// non-empty text gets the rule's new text; widgets without a text, and the ones passed
// over, keep theirs, and their children are visited all the same.
void walk_texts(const ui::Widget& top, const std::vector<ui::Widget>& passed_over, const TextRule& rule);

// Gives the widget the text; a widget the window lacks (a null handle) is passed over.
void set_text(ui::Widget widget, const std::string& text);

// Runs `step`; an ordinary error ends only the step and is printed after `prefix`, or
// dropped when there is none.
void guarded(const char* prefix, const std::function<void()>& step);

}  // namespace korvelt::relabel
