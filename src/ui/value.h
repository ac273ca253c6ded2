#pragma once
// Option values of kit widgets. Call sites pass options as a key/value list in the
// widget set's own names, e.g.
//     ui::Button ok(parent, {{"text", "OK"}, {"width", 80}, {"font", {"Consolas", 11, "bold"}},
//                            {"command", [this] { confirm(); }}});
// and read them back with cget("text").str().

#include <concepts>
#include <functional>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "tk/interp.h"
#include "ui/color.h"
#include "ui/font.h"
#include "ui/image.h"
#include "ui/variable.h"

namespace korvelt::ui {

// A kit call that cannot be done: unknown option, wrong value type, widget gone.
class Error : public tk::TclError {
public:
    using tk::TclError::TclError;
};

using Command = std::function<void()>;
using TextCommand = std::function<void(const std::string&)>;
using NumberCommand = std::function<void(double)>;
using StringList = std::vector<std::string>;

// Two pixel amounts, as in padx=(5, 10).
struct Pad {
    int first = 0;
    int second = 0;
    bool operator==(const Pad&) const = default;
};

class Value {
public:
    Value() = default;
    Value(const char* text) : v_(std::string(text ? text : "")) {}
    Value(std::string text) : v_(std::move(text)) {}
    Value(std::string_view text) : v_(std::string(text)) {}
    Value(bool flag) : v_(flag) {}
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    Value(T number) : v_(static_cast<long long>(number)) {}
    Value(double number) : v_(number) {}
    Value(Pad pad) : v_(pad) {}
    Value(int first, int second) : v_(Pad{first, second}) {}
    Value(StringList list) : v_(std::move(list)) {}
    Value(std::initializer_list<std::string> list) : v_(StringList(list)) {}
    Value(Font font) : v_(std::move(font)) {}
    // Font tuples: {"Consolas", 11, "bold"}, {"Consolas", 11}, {11, "bold"}.
    Value(const char* family, int size, const char* weight = "normal") : v_(Font(family, size, weight)) {}
    Value(int size, const char* weight) : v_(Font(size, weight)) {}
    Value(Image image) : v_(std::move(image)) {}
    Value(Variable variable) : v_(std::move(variable)) {}
    Value(std::nullptr_t) {}
    Value(Command fn) : v_(std::move(fn)) {}
    Value(TextCommand fn) : v_(std::move(fn)) {}
    Value(NumberCommand fn) : v_(std::move(fn)) {}
    // Callables: no argument (buttons), the picked text (combo boxes), the value (sliders).
    template <class F>
        requires(std::is_invocable_v<F&> && !std::is_convertible_v<F, std::string> &&
                 !std::same_as<std::decay_t<F>, Command>)
    Value(F fn) : v_(Command(std::move(fn))) {}
    template <class F>
        requires(!std::is_invocable_v<F&> && std::is_invocable_v<F&, const std::string&> &&
                 !std::same_as<std::decay_t<F>, TextCommand>)
    Value(F fn) : v_(TextCommand(std::move(fn))) {}
    template <class F>
        requires(!std::is_invocable_v<F&> && !std::is_invocable_v<F&, const std::string&> &&
                 std::is_invocable_v<F&, double> && !std::same_as<std::decay_t<F>, NumberCommand>)
    Value(F fn) : v_(NumberCommand(std::move(fn))) {}

    bool empty() const { return std::holds_alternative<std::monostate>(v_); }
    template <class T>
    bool is() const {
        return std::holds_alternative<T>(v_);
    }

    // Text form: strings as they are, numbers as digits, lists as Tcl lists, a font as
    // "family size weight". Empty for none.
    std::string str() const;
    double num() const;
    long long integer() const;
    bool boolean() const;
    Pad pad() const;
    StringList strings() const;
    Font font() const;
    Image image() const;
    Variable variable() const;
    // Calls the command with the argument it takes; does nothing for none.
    void call() const;
    void call(const std::string& text) const;
    void call(double number) const;
    // One Tcl word for layout options (numbers stay numbers, pairs become lists).
    tk::Word word() const;

    bool operator==(const Value& other) const;

private:
    std::variant<std::monostate, std::string, bool, long long, double, Pad, StringList, Font, Image, Variable,
                 Command, TextCommand, NumberCommand>
        v_;
};

struct Opt {
    std::string key;
    Value value;
};
using Options = std::vector<Opt>;

// The options of `first`, then those of `second` (a look added to a widget's own options).
inline Options operator+(Options first, const Options& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

}  // namespace korvelt::ui
