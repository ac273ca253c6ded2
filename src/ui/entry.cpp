/*
 * Adds the placeholder and the text watcher to the shared field. The hint is real text inside the
 * Tk entry, marked by placeholder_, so reads go through text() and edits take the hint out first
 * and offer it back afterwards. Focus changes switch it as well. The public Entry methods fetch
 * the live state and forward to it.
 */
#include "ui/entry.h"

#include "tk/interp.h"
#include "ui/field.h"
#include "ui/theme.h"
#include "ui/variable.h"

namespace korvelt::ui {

namespace {

using namespace detail;

class EntryState : public FieldState {
public:
    std::string kind() const override { return Entry::KIND; }

    const OptionTable& table() const override {
        static const OptionTable t = field_options({
            {"placeholder_text", ""},
            {"placeholder_text_color", theme::PLACEHOLDER},
            {"show", ""},
            {"justify", "left"},
        });
        return t;
    }

    void build() override {
        build_field();
        restyle({});
    }

    void restyle(const std::vector<std::string>& changed) override {
        style_field(changed);
        tk::call({inner, "configure", "-justify", str("justify")});
        // style_field has just set the normal text colour, so a visible hint is taken out and put
        // back, which also picks up a changed or emptied hint.
        if (placeholder_) {
            // Re-show it with the current text and colour.
            hide_placeholder();
            show_placeholder();
        } else {
            tk::call({inner, "configure", "-show", str("show")});
            show_placeholder();
        }
    }

    void on_event(const std::string& part, Ev ev, const tk::Args& args) override {
        // The base class must run first: it updates focused_, and show_placeholder refuses to act
        // while that is still true.
        FieldState::on_event(part, ev, args);
        if (part != inner) return;
        if (ev == Ev::FOCUS_IN) hide_placeholder();
        if (ev == Ev::FOCUS_OUT) show_placeholder();
    }

    std::string text() const { return placeholder_ ? std::string() : tk::call({inner, "get"}); }

    void insert(const tk::Word& index, const std::string& text) {
        if (disabled()) return;
        // The hint goes before the index is used, so "end" means the end of the user's text.
        // Inserting an empty string brings the hint back if the field is unfocused.
        hide_placeholder();
        tk::call({inner, "insert", index, text});
        show_placeholder();
    }

    void erase(const tk::Word& first, const std::optional<tk::Word>& last) {
        if (disabled() || placeholder_) return;
        if (last)
            tk::call({inner, "delete", first, *last});
        else
            tk::call({inner, "delete", first});
        show_placeholder();
    }

    void on_text_change(std::function<void(const std::string&)> fn) {
        if (watched_.empty()) {
            // The variable starts with the entry's current content, because linking an entry to a
            // variable makes it show the variable's value. Later calls reuse the variable and its
            // trace and swap only the function.
            watched_ = StringVar(tk::call({inner, "get"}));
            tk::call({inner, "configure", "-textvariable", watched_.name()});
            watched_.trace([this] {
                // Passes text() rather than the variable's value, which holds the hint while it is
                // shown.
                if (watcher_) watcher_(text());
            });
        }
        watcher_ = std::move(fn);
    }

private:
    void show_placeholder() {
        std::string hint = str("placeholder_text");
        if (placeholder_ || hint.empty() || focused_ || !tk::call({inner, "get"}).empty()) return;
        placeholder_ = true;  // first, so that a text watcher never sees the hint as text
        writable([&] {
            tk::call({inner, "insert", 0, hint});
            tk::call({inner, "configure", "-show", "", "-foreground", str("placeholder_text_color"),
                      "-disabledforeground", str("placeholder_text_color")});
        });
    }

    void hide_placeholder() {
        if (!placeholder_) return;
        writable([&] {
            tk::call({inner, "delete", 0, "end"});
            tk::call({inner, "configure", "-show", str("show"), "-foreground", text_color(), "-disabledforeground",
                      dimmed_text()});
        });
        // Cleared last, so the deletion of the hint still reads as empty text to a watcher.
        placeholder_ = false;
    }

    bool placeholder_ = false;
    StringVar watched_{Variable()};
    std::function<void(const std::string&)> watcher_;
};

// An unchecked cast: the handle must hold an EntryState.
EntryState& entry_state(detail::State& st) { return static_cast<EntryState&>(st); }

}  // namespace

Entry::Entry(const Widget& master, const Options& options) : Widget(make<EntryState>(master, options)) {}

std::string Entry::get() const { return entry_state(live()).text(); }

void Entry::insert(const tk::Word& index, const std::string& text) { entry_state(live()).insert(index, text); }

void Entry::on_text_change(std::function<void(const std::string&)> fn) {
    entry_state(live()).on_text_change(std::move(fn));
}

void Entry::erase(const tk::Word& first, const std::optional<tk::Word>& last) { entry_state(live()).erase(first, last); }

}  // namespace korvelt::ui
