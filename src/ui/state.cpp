/*
 * Stores and looks up widget options, registers Tk windows with their owning state, and passes
 * background colours down the widget tree. Values the caller set win over the table's fallbacks,
 * and they are stored under canonical names. When a fill changes, propagate_fill() updates each
 * child's bg before restyling it, since transparent colours resolve to bg.
 */
#include "ui/state.h"

#include <algorithm>

#include "tk/interp.h"

namespace korvelt::ui::detail {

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

// Unlike opt(), this accepts alias names and tries computed() between the caller's value and the
// table's fallback.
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
    // All names are checked before anything is stored, so an unknown option throws without leaving
    // half of the set applied.
    for (const auto& o : given) {
        std::string key = canonical(o.key);
        if (!has_option(key)) throw Error(kind() + " has no option \"" + o.key + "\"");
    }
    for (const auto& o : given) {
        std::string key = canonical(o.key);
        // Compared with the effective value, so explicitly setting an option to its fallback
        // stores it but reports no change.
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
    // shared_from_this() needs a shared_ptr that already owns the state, so this can't be called
    // from a constructor.
    register_part(part_path, shared_from_this(), role);
    if (part_path != path) parts.push_back(part_path);
    std::string top = toplevel.empty() ? part_path : toplevel;
    if (tk_class == "Toplevel") top = part_path;
    tk::Words tags{"KvKit", part_path, tk_class};
    if (top != part_path) tags.emplace_back(top);
    tags.emplace_back("all");
    tk::call({"bindtags", part_path, tk::list_text(tags)});
}

void State::propagate_fill() {
    std::string now = content_fill();
    std::string kids;
    // Fails when the content window no longer exists. On success the result must be read at once,
    // before another Tcl call replaces it.
    if (!tk::try_call({"winfo", "children", content()})) return;
    kids = tk::to_utf8(Tcl_GetObjResult(tk::interp()));
    for (const auto& kid : tk::split_list(kids)) {
        Role role;
        auto child = owner(kid, &role);
        if (!child || role != Role::OUTER || !child->alive || child->bg == now) continue;
        std::string before = child->content_fill();
        child->bg = now;
        tk::guarded("restyle", [&] { child->restyle({"bg"}); });
        // Recursion ends at a child whose own content fill did not change, because its descendants
        // see the same colour as before.
        if (child->content_fill() != before) child->propagate_fill();
    }
}

std::string own_command(State& state, tk::Callback fn) {
    std::string cmd = tk::command(std::move(fn));
    state.own_commands.push_back(cmd);
    return cmd;
}

}  // namespace korvelt::ui::detail
