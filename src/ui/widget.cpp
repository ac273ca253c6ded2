/*
 * Implements the handle operations shared by kit widgets and plain Tk widgets. A handle resolves
 * its path to a State once, in the constructor, and most methods then go through live(), which
 * throws if the widget is gone. Plain widgets forward options straight to Tk, while kit widgets
 * keep theirs in the State and redraw through restyle(). Creation numbers, recorded for plain
 * children by child_path(), let winfo_children() undo changes in stacking order.
 */
#include "ui/widget.h"

#include <algorithm>

#include "tk/interp.h"
#include "ui/state.h"

namespace korvelt::ui {

using detail::State;

Widget::Widget(const std::string& path) {
    detail::Role role;
    auto st = detail::owner(path, &role);
    // Only a kit widget's outer or content window stands for the widget itself; the path of
    // another internal part gets a plain handle to just that window.
    if (st && (role == detail::Role::OUTER || role == detail::Role::CONTENT)) {
        state_ = st;
    } else {
        state_ = detail::plain_state(path);
    }
}

std::string Widget::path_or_null() const { return state_ ? state_->path : std::string("(none)"); }

State& Widget::live() const {
    if (!state_) throw Error("empty widget handle");
    // The alive flag is enough for kit widgets, but for plain ones Tk is asked each time, so this
    // costs a Tcl call.
    if (!state_->alive || (state_->plain() && !winfo_exists()))
        throw Error("widget " + state_->path + " no longer exists");
    return *state_;
}

const std::string& Widget::path() const {
    if (!state_) throw Error("empty widget handle");
    return state_->path;
}

std::string Widget::kind() const { return state_ ? state_->kind() : std::string(); }

bool Widget::winfo_exists() const {
    if (!state_ || !state_->alive) return false;
    if (!state_->plain()) return true;
    return tk::call({"winfo", "exists", state_->path}) == "1";
}

bool Widget::operator==(const Widget& other) const {
    if (!state_ || !other.state_) return state_ == other.state_;
    // Two handles to one plain widget may hold different State objects, so their paths are
    // compared as well.
    return state_ == other.state_ || (state_->plain() && other.state_->plain() && state_->path == other.state_->path);
}

void Widget::configure(const Options& options) {
    State& st = live();
    if (st.plain()) {
        for (const auto& o : options) tk::call({st.path, "configure", "-" + o.key, o.value.word()});
        return;
    }
    // Kept for the rollback: set_options() changes the stored options before restyle() has shown
    // that Tk accepts them.
    Options before = st.options;
    std::vector<std::string> changed;
    st.set_options(options, &changed);
    if (changed.empty()) return;
    try {
        st.restyle(changed);
    } catch (...) {
        st.options = before;
        // The old look is put back under tk::guarded, and the exception rethrown afterwards is the
        // one from the first restyle.
        tk::guarded("restyle", [&] { st.restyle({}); });
        throw;
    }
}

Value Widget::cget(const std::string& key) const {
    State& st = live();
    // A plain widget's option comes back as text whatever its kind, whereas a kit widget returns
    // the Value from its State.
    if (st.plain()) return Value(tk::call({st.path, "cget", "-" + key}));
    return st.get(key);
}

void Widget::destroy() {
    if (!state_) return;
    if (state_->plain()) {
        tk::try_call({"destroy", state_->path});
        return;
    }
    if (!state_->alive) return;
    tk::try_call({"destroy", state_->path});
}

std::vector<Widget> Widget::winfo_children() const {
    State& st = live();
    std::vector<Widget> out;
    std::vector<std::pair<unsigned long, size_t>> known;  // creation number, slot
    // Children are looked up in the content window, which for some kit widgets is not the outer
    // one.
    for (const auto& kid : tk::split_list(tk::call({"winfo", "children", st.content()}))) {
        detail::Role role;
        auto child = detail::owner(kid, &role);
        if (child && role != detail::Role::OUTER) continue;  // an internal part
        if (child) {
            known.emplace_back(child->seq, out.size());
        } else if (auto it = detail::plain_seq().find(kid); it != detail::plain_seq().end()) {
            known.emplace_back(it->second, out.size());
        }
        out.emplace_back(kid);
    }
    // Tk lists children in stacking order, which lift changes; the widgets whose creation
    // order is known are put back in it within the slots they occupy.
    std::vector<Widget> ordered;
    // The slots are saved before sorting, while still in ascending order. Say Tk lists B (number
    // 7), X (unknown) and A (number 3): the slots are 0 and 2, sorting gives A then B, and the
    // result is A, X, B, with X left in place.
    std::vector<size_t> slots;
    for (const auto& [seq, slot] : known) slots.push_back(slot);
    std::sort(known.begin(), known.end());
    for (const auto& [seq, slot] : known) ordered.push_back(out[slot]);
    for (size_t k = 0; k < slots.size(); ++k) out[slots[k]] = ordered[k];
    return out;
}

Widget Widget::winfo_toplevel() const { return Widget(tk::call({"winfo", "toplevel", live().path})); }

Widget Widget::master() const {
    State& st = live();
    if (st.master_path.empty()) return Widget();
    return Widget(st.master_path);
}

void Widget::lift() { tk::call({"raise", live().path}); }
void Widget::focus_set() { tk::call({"focus", live().focus_target()}); }

tk::TimerId Widget::after(int ms, std::function<void()> fn) const {
    // A weak reference keeps a pending timer from prolonging the State's life; whether the widget
    // still exists is checked again when the timer fires.
    std::weak_ptr<State> weak = state_;
    live();  // a gone widget gets no timer
    return tk::after(ms, [weak, fn = std::move(fn)] {
        auto st = weak.lock();
        if (!st || !st->alive) return;
        if (st->plain() && tk::call({"winfo", "exists", st->path}) != "1") return;
        fn();
    });
}

void Widget::after_cancel(tk::TimerId id) const { tk::cancel(id); }
// Tk handles all pending events here, so callbacks can run, and even destroy this widget, before
// the call returns.
void Widget::update() const { tk::call({"update"}); }
// Runs idle work only, such as pending layout and redraws, without taking in new user input.
void Widget::update_idletasks() const { tk::call({"update", "idletasks"}); }

namespace {
int winfo(const char* what, const std::string& path) { return tk::to_int(tk::call({"winfo", what, path})); }
}  // namespace

int Widget::winfo_width() const { return winfo("width", live().path); }
int Widget::winfo_height() const { return winfo("height", live().path); }
int Widget::winfo_reqwidth() const { return winfo("reqwidth", live().path); }
int Widget::winfo_reqheight() const { return winfo("reqheight", live().path); }
int Widget::winfo_x() const { return winfo("x", live().path); }
int Widget::winfo_y() const { return winfo("y", live().path); }
int Widget::winfo_rootx() const { return winfo("rootx", live().path); }
int Widget::winfo_rooty() const { return winfo("rooty", live().path); }

std::string Widget::content_path() const { return live().content(); }

std::string Widget::child_path(const std::string& hint) const {
    std::string p = detail::join_path(live().content(), hint + std::to_string(detail::next_name()));
    auto& seqs = detail::plain_seq();
    // Entries of destroyed children are not removed one by one; past 20000 the map is swept and
    // paths Tk no longer knows are dropped. erase() returns the next iterator, which keeps the
    // loop valid.
    if (seqs.size() > 20000) {
        for (auto it = seqs.begin(); it != seqs.end();)
            it = tk::call({"winfo", "exists", it->first}) == "1" ? std::next(it) : seqs.erase(it);
    }
    // The path is numbered when it is handed out, so plain children sort by that moment and not by
    // when Tk creates them.
    seqs[p] = detail::next_seq();
    return p;
}

}  // namespace korvelt::ui
