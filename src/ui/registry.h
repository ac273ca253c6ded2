#pragma once
// Inside the kit: the registry from Tk paths to the states behind them, and the start of
// every kit widget. Not for callers outside ui/.

#include <memory>
#include <string>
#include <unordered_map>

#include "ui/value.h"

namespace korvelt::ui {
class Widget;
}

namespace korvelt::ui::detail {

class State;
// How a Tk window belongs to its state: the widget itself, the window holding its children,
// or an internal part.
enum class Role;

// The outer state of a Tk path (kit widgets only), or null.
std::shared_ptr<State> find(const std::string& path);
// The state owning any of its Tk windows, with the window's role.
std::shared_ptr<State> owner(const std::string& path, Role* role = nullptr);
// Files a window of `state` under its path.
void register_part(const std::string& path, const std::shared_ptr<State>& state, Role role);
// The colour a widget created in `path` shows behind itself.
std::string fill_at(const std::string& path);
// Tk's parent path of a window path, and a child path in `parent`.
std::string parent_of(const std::string& path);
std::string join_path(const std::string& parent, const std::string& name);

// Starts a kit widget of state type S in `master` with `options`.
std::shared_ptr<State> start(std::shared_ptr<State> state, const Widget& master, const Options& options);
// Registers the root window's state (the root has no master).
void register_root(const std::shared_ptr<State>& root);
template <class S>
std::shared_ptr<State> make(const Widget& master, const Options& options) {
    return start(std::make_shared<S>(), master, options);
}
// Drops a destroyed widget's state: its commands and its paths.
void forget(State& state);

// Creation order across kit widgets and plain children, and fresh name numbers.
unsigned long next_seq();
unsigned long next_name();
// Creation order of plain Tk children made at paths from Widget::child_path().
std::unordered_map<std::string, unsigned long>& plain_seq();

// A handle's state for a Tk widget the kit did not make (its options go straight to Tk).
std::shared_ptr<State> plain_state(const std::string& path);

}  // namespace korvelt::ui::detail
