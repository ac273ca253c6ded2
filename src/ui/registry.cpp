/*
 * Maps Tk window paths to the state objects behind them. outer_map() owns each kit widget's state
 * under its own path, while part_map() ties single windows to a state and a role without owning
 * it. start() names, files and builds a widget, and forget() takes it out of both maps. fill_at()
 * climbs the parent paths, asking states or Tk for a colour.
 */
#include "ui/registry.h"

#include "tk/interp.h"
#include "ui/dispatch.h"
#include "ui/state.h"
#include "ui/theme.h"
#include "ui/widget.h"

namespace korvelt::ui::detail {

namespace {

struct PartEntry {
    // Weak, so a leftover part entry cannot keep a state alive; owner() returns null once it is
    // gone.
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

// Tk refuses window names that begin with a capital, so start() passes kind() through here.
std::string lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

unsigned long next_seq() { return ++g_seq; }
unsigned long next_name() { return ++g_names; }

std::unordered_map<std::string, unsigned long>& plain_seq() {
    static auto* map = new std::unordered_map<std::string, unsigned long>();
    return *map;
}

std::string parent_of(const std::string& path) {
    if (path.empty() || path == ".") return "";
    size_t dot = path.rfind('.');
    // ".a.b" gives ".a" and ".a" gives "."; the root itself gives an empty string, which ends a
    // climb.
    return dot == 0 ? "." : path.substr(0, dot);
}

std::string join_path(const std::string& parent, const std::string& name) {
    return parent == "." ? "." + name : parent + "." + name;
}

std::shared_ptr<State> find(const std::string& path) {
    auto it = outer_map().find(path);
    return it == outer_map().end() ? nullptr : it->second;
}

std::shared_ptr<State> owner(const std::string& path, Role* role) {
    auto it = part_map().find(path);
    if (it == part_map().end()) return nullptr;
    // The role is written whenever an entry exists, even if its state has expired and the result
    // is null.
    if (role) *role = it->second.role;
    return it->second.state.lock();
}

void register_part(const std::string& path, const std::shared_ptr<State>& state, Role role) {
    part_map()[path] = PartEntry{state, role};
}

std::string fill_at(const std::string& path) {
    for (std::string p = path; !p.empty(); p = parent_of(p)) {
        Role role;
        if (auto st = owner(p, &role)) {
            // An internal part falls through to its parent, as its own colour need not be what a
            // child sees behind it.
            if (role == Role::OUTER || role == Role::CONTENT) return st->content_fill();
        } else {
            std::string bg;
            // Some Tk widgets, such as the ttk ones, have no -background; the failed call just
            // moves the search up a level.
            if (tk::try_call({p, "cget", "-background"})) {
                bg = tk::to_utf8(Tcl_GetObjResult(tk::interp()));
                if (!bg.empty()) return bg;
            }
        }
        if (p == ".") break;
    }
    return theme::WINDOW;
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
    // The path is erased only if it still belongs to this state. This may release the last
    // reference, so st must not be used afterwards.
    if (it != outer_map().end() && it->second.get() == &st) outer_map().erase(it);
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
    // A ProgressBar in the root that draws number 7 becomes ".progressbar7".
    st.path = join_path(st.master_path, lower(st.kind()) + std::to_string(next_name()));
    st.seq = next_seq();
    st.bg = fill_at(st.master_path);
    st.set_options(options, nullptr);
    // Filed before build(), so find() already knows the path while the windows are made; the catch
    // block undoes it.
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
    root->seq = next_seq();
    outer_map()[root->path] = root;
}

}  // namespace korvelt::ui::detail
