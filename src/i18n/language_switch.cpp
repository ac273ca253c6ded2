/*
 * Reads the translations before any caption is written, so a missing or unreadable file leaves the
 * window's texts alone, although set_current_lang has already run by then. Once a non-empty table
 * is chosen, the tooltip mapping is installed and the five stages run one after another on the
 * same SwitchRun. The helpers in front give those stages their error guard, null-tolerant text
 * setting and tree walk.
 */
#include "i18n/language_switch.h"

#include <algorithm>

#include "i18n/relabel_rules.h"
#include "i18n/relabel_steps.h"
#include "util/console.h"

namespace korvelt {

namespace relabel {

void guarded(const char* prefix, const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception& e) {
        // Only std::exception and types derived from it stop here; anything else thrown by the
        // step passes through to the caller.
        if (prefix) console::line(std::string(prefix) + e.what());
    }
}

void set_text(ui::Widget widget, const std::string& text) {
    if (!widget.is_null()) widget.configure({{"text", text}});
}

void walk_texts(const ui::Widget& top, const std::vector<ui::Widget>& passed_over, const TextRule& rule) {
    const bool skipped = std::find(passed_over.begin(), passed_over.end(), top) != passed_over.end();
    if (!skipped) {
        // A widget without a text option, or one that refuses the new text, keeps its own.
        guarded(nullptr, [&] {
            const std::string text = top.cget("text").str();
            if (text.empty()) return;
            if (auto changed = rule(text)) ui::Widget(top).configure({{"text", *changed}});
        });
    }
    for (const ui::Widget& child : top.winfo_children()) walk_texts(child, passed_over, rule);
}

}  // namespace relabel

void switch_language(LanguageSwitchHost& host, const std::string& name) {
    const std::string code = language_code(name);
    host.set_current_lang(code);

    const std::filesystem::path file = host.translations_path();
    Json translations;
    try {
        translations = read_translations(file);
    } catch (const TranslationsMissing&) {
        console::line("[LANG-ERROR] translations.json not found at: " + file.string());
        return;
    } catch (const TranslationsUnreadable& e) {
        console::line(std::string("[LANG-ERROR] Cross-platform file read failed: ") + e.what());
        return;
    }
    const relabel::SwitchRun run{host, code, LanguageTable::choose(translations, code)};
    if (run.table.empty()) return;

    host.set_active_tooltips(tooltip_entries(run.table));
    relabel::toolbar(run);
    relabel::channels(run);
    relabel::left_panel(run);
    // Has to follow channels: both walks match channel captions, so the built-in names written
    // here replace the table texts of the first walk wherever those still read like "Channel 1".
    relabel::lower_panel(run);
    relabel::right_panel(run);
    host.log_message("🌐 UI & Tooltips synchronized: " + name, "ok");
}

}  // namespace korvelt
