#include "ui/widget.h"

#include <tcl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <unordered_map>

#include "tk/interp.h"
#include "ui/state.h"
#include "ui/theme.h"

namespace korvelt::ui {

namespace detail {

namespace {

struct PartEntry {
    std::weak_ptr<State> state;
    Role role;
};

// Leaked on purpose: states release Tcl objects, which must not happen after Tcl's exit.
std::unordered_map<std::string, std::shared_ptr<State>>& outer_map() {
    static auto* map = new std::unordered_map<std::string, std::shared_ptr<State>>();
    return *map;
}
std::unordered_map<std::string, PartEntry>& part_map() {
    static auto* map = new std::unordered_map<std::string, PartEntry>();
    return *map;
}

unsigned long g_seq = 0;
unsigned long g_names = 0;
// Creation order of plain Tk children made at paths from child_path().
std::unordered_map<std::string, unsigned long>& plain_seq() {
    static auto* map = new std::unordered_map<std::string, unsigned long>();
    return *map;
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string join_path(const std::string& parent, const std::string& name) {
    return parent == "." ? "." + name : parent + "." + name;
}

int to_int_or_zero(const std::string& text) {
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    return (end && end != text.c_str()) ? static_cast<int>(v) : 0;
}

void forget(State& st) {
    st.alive = false;
    tk::guarded("widget cleanup", [&] { st.destroyed(); });
    for (auto& [event, cmds] : st.user_commands)
        for (const auto& c : cmds) tk::delete_command(c);
    st.user_commands.clear();
    for (const auto& c : st.own_commands) tk::delete_command(c);
    st.own_commands.clear();
    for (const auto& p : st.parts) part_map().erase(p);
    part_map().erase(st.path);
    auto it = outer_map().find(st.path);
    if (it != outer_map().end() && it->second.get() == &st) outer_map().erase(it);
}

void dispatch(Ev ev, const tk::Args& args) {
    if (args.empty()) return;
    Role role;
    auto st = owner(args[0], &role);
    if (!st || !st->alive) return;
    if (role == Role::OUTER && (ev == Ev::ENTER || ev == Ev::LEAVE)) {
        // Crossings into and out of the widget's own children don't leave the widget.
        bool inferior = args.size() > 1 && args[1] == "NotifyInferior";
        if (inferior) return;
        st->hovered = ev == Ev::ENTER;
    }
    tk::guarded("widget event", [&] { st->on_event(args[0], ev, args); });
}

void wheel(const std::string& path, int steps) {
    for (std::string p = path; !p.empty(); p = parent_of(p)) {
        auto st = owner(p);
        if (st && st->alive && st->on_wheel(steps)) return;
        if (p == ".") return;
    }
}

void ensure_dispatcher() {
    static bool done = false;
    if (done) return;
    done = true;
    const char* tag = "KvKit";
    auto on = [tag](const char* event, Ev ev, std::vector<std::string> fields) {
        tk::bind(tag, event, fields, [ev](const tk::Args& a) { dispatch(ev, a); });
    };
    on("<Enter>", Ev::ENTER, {"%W", "%d", "%x", "%y"});
    on("<Leave>", Ev::LEAVE, {"%W", "%d"});
    on("<ButtonPress-1>", Ev::PRESS, {"%W", "%x", "%y"});
    on("<ButtonRelease-1>", Ev::RELEASE, {"%W", "%x", "%y"});
    on("<B1-Motion>", Ev::MOTION, {"%W", "%x", "%y"});
    on("<Configure>", Ev::CONFIGURE, {"%W", "%w", "%h"});
    on("<FocusIn>", Ev::FOCUS_IN, {"%W", "%d"});
    on("<FocusOut>", Ev::FOCUS_OUT, {"%W", "%d"});
    tk::bind(tag, "<Destroy>", {"%W"}, [](const tk::Args& a) {
        if (a.empty()) return;
        Role role;
        auto st = owner(a[0], &role);
        if (st && role == Role::OUTER) forget(*st);
    });
    // The wheel goes to the nearest kit widget under the pointer that scrolls.
    tk::bind("all", "<MouseWheel>", {"%W", "%D"}, [](const tk::Args& a) {
        if (a.size() < 2) return;
        int delta = to_int_or_zero(a[1]);
        int steps = delta > 0 ? -std::max(1, delta / 120) : std::max(1, -delta / 120);
        if (delta != 0) wheel(a[0], steps);
    });
    tk::bind("all", "<Button-4>", {"%W"}, [](const tk::Args& a) {
        if (!a.empty()) wheel(a[0], -1);
    });
    tk::bind("all", "<Button-5>", {"%W"}, [](const tk::Args& a) {
        if (!a.empty()) wheel(a[0], 1);
    });
}

// A Tk widget the kit did not make: options go straight to Tk.
class PlainState : public State {
public:
    explicit PlainState(std::string p) {
        path = std::move(p);
        master_path = path == "." ? "" : parent_of(path);
    }
    std::string kind() const override {
        std::string cls;
        if (tk::try_call({"winfo", "class", path})) cls = tk::to_utf8(Tcl_GetObjResult(tk::interp()));
        return "tk." + cls;
    }
    const OptionTable& table() const override {
        static const OptionTable none;
        return none;
    }
    void build() override {}
    void restyle(const std::vector<std::string>&) override {}
    bool plain() const override { return true; }
    std::string content_fill() const override { return fill_at(path); }
};

}  // namespace

std::string parent_of(const std::string& path) {
    if (path.empty() || path == ".") return "";
    size_t dot = path.rfind('.');
    return dot == 0 ? "." : path.substr(0, dot);
}

std::shared_ptr<State> find(const std::string& path) {
    auto it = outer_map().find(path);
    return it == outer_map().end() ? nullptr : it->second;
}

std::shared_ptr<State> owner(const std::string& path, Role* role) {
    auto it = part_map().find(path);
    if (it == part_map().end()) return nullptr;
    if (role) *role = it->second.role;
    return it->second.state.lock();
}

std::string fill_at(const std::string& path) {
    for (std::string p = path; !p.empty(); p = parent_of(p)) {
        Role role;
        if (auto st = owner(p, &role)) {
            if (role == Role::OUTER || role == Role::CONTENT) return st->content_fill();
        } else {
            std::string bg;
            if (tk::try_call({p, "cget", "-background"})) {
                bg = tk::to_utf8(Tcl_GetObjResult(tk::interp()));
                if (!bg.empty()) return bg;
            }
        }
        if (p == ".") break;
    }
    return theme::WINDOW;
}

std::shared_ptr<State> start(std::shared_ptr<State> state, const Widget& master, const Options& options) {
    ensure_dispatcher();
    if (master.is_null()) throw Error("a widget needs a master");
    if (!master.winfo_exists()) throw Error("master " + master.path() + " no longer exists");
    State& st = *state;
    st.master_path = master.content_path();
    const auto& m = master.state_ptr();
    st.toplevel = (!m->plain() && !m->toplevel.empty()) ? m->toplevel
                                                         : tk::call({"winfo", "toplevel", st.master_path});
    st.path = join_path(st.master_path, lower(st.kind()) + std::to_string(++g_names));
    st.seq = ++g_seq;
    st.bg = fill_at(st.master_path);
    st.set_options(options, nullptr);
    outer_map()[st.path] = state;
    try {
        st.build();
    } catch (...) {
        tk::try_call({"destroy", st.path});
        forget(st);
        throw;
    }
    return state;
}

void register_root(const std::shared_ptr<State>& root) {
    ensure_dispatcher();
    root->seq = ++g_seq;
    outer_map()[root->path] = root;
}

std::string own_command(State& state, tk::Callback fn) {
    std::string cmd = tk::command(std::move(fn));
    state.own_commands.push_back(cmd);
    return cmd;
}

std::string list_text(const std::vector<std::string>& words) {
    Tcl_Obj* list = Tcl_NewListObj(0, nullptr);
    Tcl_IncrRefCount(list);
    for (const auto& w : words) Tcl_ListObjAppendElement(nullptr, list, tk::new_text(w));
    std::string out = tk::to_utf8(list);
    Tcl_DecrRefCount(list);
    return out;
}

// --- State -----------------------------------------------------------------------------

std::vector<std::string> State::bind_targets(const std::string&) const { return {path}; }

Value State::computed(const std::string&) const { return Value(); }

bool State::has_option(const std::string& key) const {
    for (const auto& spec : table())
        if (spec.name == key) return true;
    return false;
}

const Value& State::opt(const std::string& key) const {
    for (const auto& o : options)
        if (o.key == key) return o.value;
    for (const auto& spec : table())
        if (spec.name == key) return spec.fallback;
    throw Error(kind() + " has no option \"" + key + "\"");
}

Value State::get(const std::string& key) const {
    std::string k = canonical(key);
    for (const auto& o : options)
        if (o.key == k) return o.value;
    if (!has_option(k)) throw Error(kind() + " has no option \"" + key + "\"");
    Value c = computed(k);
    return c.empty() ? opt(k) : c;
}

int State::integer(const std::string& key) const { return static_cast<int>(opt(key).integer()); }

Font State::font(const std::string& key) const { return opt(key).font(); }

std::string State::color(const std::string& key) const {
    std::string c = str(key);
    return is_transparent(c) ? bg : c;
}

std::string State::fill() const {
    std::string c = has_option("fg_color") ? str("fg_color") : std::string();
    return is_transparent(c) ? bg : c;
}

void State::set_options(const Options& given, std::vector<std::string>* changed) {
    for (const auto& o : given) {
        std::string key = canonical(o.key);
        if (!has_option(key)) throw Error(kind() + " has no option \"" + o.key + "\"");
    }
    for (const auto& o : given) {
        std::string key = canonical(o.key);
        bool same = opt(key) == o.value;
        auto it = std::find_if(options.begin(), options.end(), [&](const Opt& x) { return x.key == key; });
        if (it == options.end())
            options.push_back({key, o.value});
        else
            it->value = o.value;
        if (changed && !same) changed->push_back(key);
    }
}

void State::add_part(const std::string& part_path, Role role, const std::string& tk_class) {
    part_map()[part_path] = PartEntry{weak_from_this(), role};
    if (part_path != path) parts.push_back(part_path);
    std::string top = toplevel.empty() ? part_path : toplevel;
    if (tk_class == "Toplevel") top = part_path;
    tk::Words tags{"KvKit", part_path, tk_class};
    if (top != part_path) tags.emplace_back(top);
    tags.emplace_back("all");
    Tcl_Obj* list = Tcl_NewListObj(0, nullptr);
    Tcl_IncrRefCount(list);
    for (const auto& w : tags) Tcl_ListObjAppendElement(nullptr, list, w.obj());
    tk::call({"bindtags", part_path, tk::Word(list)});
    Tcl_DecrRefCount(list);
}

void State::propagate_fill() {
    std::string now = content_fill();
    std::string kids;
    if (!tk::try_call({"winfo", "children", content()})) return;
    kids = tk::to_utf8(Tcl_GetObjResult(tk::interp()));
    for (const auto& kid : tk::split_list(kids)) {
        Role role;
        auto child = owner(kid, &role);
        if (!child || role != Role::OUTER || !child->alive || child->bg == now) continue;
        std::string before = child->content_fill();
        child->bg = now;
        tk::guarded("restyle", [&] { child->restyle({"bg"}); });
        if (child->content_fill() != before) child->propagate_fill();
    }
}

}  // namespace detail

using detail::State;

// --- Widget ----------------------------------------------------------------------------

Widget::Widget(const std::string& path) {
    detail::Role role;
    auto st = detail::owner(path, &role);
    if (st && (role == detail::Role::OUTER || role == detail::Role::CONTENT)) {
        state_ = st;
    } else {
        state_ = std::make_shared<detail::PlainState>(path);
    }
}

std::string Widget::path_or_null() const { return state_ ? state_->path : std::string("(none)"); }

State& Widget::live() const {
    if (!state_) throw Error("empty widget handle");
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
    return state_ == other.state_ || (state_->plain() && other.state_->plain() && state_->path == other.state_->path);
}

void Widget::configure(const Options& options) {
    State& st = live();
    if (st.plain()) {
        for (const auto& o : options) tk::call({st.path, "configure", "-" + o.key, o.value.word()});
        return;
    }
    Options before = st.options;
    std::vector<std::string> changed;
    st.set_options(options, &changed);
    if (changed.empty()) return;
    try {
        st.restyle(changed);
    } catch (...) {
        st.options = before;
        tk::guarded("restyle", [&] { st.restyle({}); });
        throw;
    }
}

Value Widget::cget(const std::string& key) const {
    State& st = live();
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

void Widget::lift() { tk::call({"raise", live().path}); }
void Widget::focus_set() { tk::call({"focus", live().focus_target()}); }

tk::TimerId Widget::after(int ms, std::function<void()> fn) const {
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
void Widget::update() const { tk::call({"update"}); }
void Widget::update_idletasks() const { tk::call({"update", "idletasks"}); }

std::string Widget::bind_handler(const std::string& event, Handler fn) {
    State& st = live();
    std::weak_ptr<State> weak = state_;
    bool crossing = event == "<Enter>" || event == "<Leave>";
    std::string cmd = tk::command_with_result([weak, fn = std::move(fn), crossing](const tk::Args& a) {
        auto s = weak.lock();
        if (!s || !s->alive) return std::string();
        Event e;
        auto field = [&](size_t i) { return i < a.size() ? a[i] : std::string(); };
        e.widget = field(0);
        e.x = detail::to_int_or_zero(field(1));
        e.y = detail::to_int_or_zero(field(2));
        e.x_root = detail::to_int_or_zero(field(3));
        e.y_root = detail::to_int_or_zero(field(4));
        e.delta = detail::to_int_or_zero(field(5));
        e.width = detail::to_int_or_zero(field(6));
        e.height = detail::to_int_or_zero(field(7));
        e.keysym = field(8);
        e.char_ = field(9);
        e.detail = field(10);
        // Crossings between the widget's own windows are not crossings of the widget.
        if (crossing && !s->plain() && e.widget == s->path && e.detail == "NotifyInferior") return std::string();
        return fn(e);
    });
    std::string call = detail::list_text({cmd, "%W", "%x", "%y", "%X", "%Y", "%D", "%w", "%h", "%K", "%A", "%d"});
    std::string script = "if {[" + call + "] eq {break}} break";
    std::vector<std::string> targets = st.plain() ? std::vector<std::string>{st.path} : st.bind_targets(event);
    for (const auto& t : targets) tk::call({"bind", t, event, "+" + script});
    st.user_commands[event].push_back(cmd);
    return cmd;
}

void Widget::unbind(const std::string& event) {
    State& st = live();
    std::vector<std::string> targets = st.plain() ? std::vector<std::string>{st.path} : st.bind_targets(event);
    for (const auto& t : targets) tk::call({"bind", t, event, ""});
    auto it = st.user_commands.find(event);
    if (it != st.user_commands.end()) {
        for (const auto& c : it->second) tk::delete_command(c);
        st.user_commands.erase(it);
    }
}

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
    std::string p = detail::join_path(live().content(), hint + std::to_string(++detail::g_names));
    auto& seqs = detail::plain_seq();
    if (seqs.size() > 20000) {
        for (auto it = seqs.begin(); it != seqs.end();)
            it = tk::call({"winfo", "exists", it->first}) == "1" ? std::next(it) : seqs.erase(it);
    }
    seqs[p] = ++detail::g_seq;
    return p;
}

}  // namespace korvelt::ui
