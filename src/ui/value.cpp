/*
 * Converts the variant held by a Value into whatever form a widget asks for, or throws Error
 * naming the wanted type and the text it got. str() is the common fallback: the list and font
 * readers, word() and the error messages all go through it. Numeric reads funnel into num(), which
 * integer(), pad() and boolean() build on. An empty value means "not set": it reads as an empty
 * text, list, font, image or variable and as false, but the numeric readers reject it.
 */
#include "ui/value.h"

#include <tcl.h>

#include <cmath>
#include <cstdlib>

#include "ui/state.h"

namespace korvelt::ui {

namespace {

std::string number_text(double v) {
    // Whole numbers keep a ".0", so 3.0 gives "3.0" and not "3". The finite and 1e15 checks come
    // first because casting infinity, NaN or a huge double to long long is undefined; those and
    // fractions such as 2.5 are left to Tcl's formatting.
    if (std::isfinite(v) && v == std::floor(v) && std::abs(v) < 1e15) return std::to_string(static_cast<long long>(v)) + ".0";
    Tcl_Obj* obj = Tcl_NewDoubleObj(v);
    // A new Tcl object starts with no references; taking one lets the decrement below free it,
    // after its text has been copied out.
    Tcl_IncrRefCount(obj);
    std::string out = Tcl_GetString(obj);
    Tcl_DecrRefCount(obj);
    return out;
}

// Being noreturn lets the typed readers end in this call without a return value.
[[noreturn]] void wrong(const char* wanted, const std::string& got) {
    throw Error(std::string("expected ") + wanted + ", got \"" + got + "\"");
}

}  // namespace

// The empty-variable test matters because Variable::name() throws on an empty one. Callables have
// no text, so they give a fixed marker that cannot be converted back.
std::string Value::str() const {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) return "";
            else if constexpr (std::is_same_v<T, std::string>) return v;
            else if constexpr (std::is_same_v<T, bool>) return v ? "1" : "0";
            else if constexpr (std::is_same_v<T, long long>) return std::to_string(v);
            else if constexpr (std::is_same_v<T, double>) return number_text(v);
            else if constexpr (std::is_same_v<T, Pad>) return std::to_string(v.first) + " " + std::to_string(v.second);
            else if constexpr (std::is_same_v<T, StringList>) return tk::list_text(tk::Words(v.begin(), v.end()));
            else if constexpr (std::is_same_v<T, Font>)
                return tk::list_text({v.family(), std::to_string(v.size()), v.weight()});
            else if constexpr (std::is_same_v<T, Image>) return v.name();
            else if constexpr (std::is_same_v<T, Variable>) return v.empty() ? "" : v.name();
            else return "<command>";
        },
        v_);
}

double Value::num() const {
    if (auto p = std::get_if<long long>(&v_)) return static_cast<double>(*p);
    if (auto p = std::get_if<double>(&v_)) return *p;
    if (auto p = std::get_if<bool>(&v_)) return *p ? 1 : 0;
    if (auto p = std::get_if<std::string>(&v_)) {
        char* end = nullptr;
        double v = std::strtod(p->c_str(), &end);
        // The whole text must be a number: "12" passes, "12px" stops at 'p' and is refused. Empty
        // text needs its own test, since strtod then leaves end on the terminator and would look
        // successful.
        if (!p->empty() && end && *end == '\0') return v;
    }
    wrong("a number", str());
}

long long Value::integer() const {
    // Returned directly because a detour through double would round values beyond 2^53. Everything
    // else is cut toward zero: 2.9 gives 2 and -2.9 gives -2.
    if (auto p = std::get_if<long long>(&v_)) return *p;
    return static_cast<long long>(std::trunc(num()));
}

// Text must be one of the listed spellings, case included, so the string "2" throws while the
// number 2 is true.
bool Value::boolean() const {
    if (auto p = std::get_if<bool>(&v_)) return *p;
    if (auto p = std::get_if<std::string>(&v_)) {
        if (*p == "1" || *p == "true" || *p == "True" || *p == "yes" || *p == "on") return true;
        if (*p == "0" || *p == "false" || *p == "False" || *p == "no" || *p == "off" || p->empty()) return false;
        wrong("a boolean", *p);
    }
    if (empty()) return false;
    return num() != 0;
}

Pad Value::pad() const {
    if (auto p = std::get_if<Pad>(&v_)) return *p;
    // One number serves both sides: 5 becomes {5, 5}. An empty value throws here, because num()
    // has no reading for it.
    int v = static_cast<int>(integer());
    return Pad{v, v};
}

StringList Value::strings() const {
    if (auto p = std::get_if<StringList>(&v_)) return *p;
    if (empty()) return {};
    // Text is split by Tcl list rules, so "a {b c}" gives two items, and a lone number gives one.
    return tk::split_list(str());
}

Font Value::font() const {
    if (auto p = std::get_if<Font>(&v_)) return *p;
    if (empty()) return Font();
    if (is<long long>() || is<double>()) return Font(static_cast<int>(integer()));  // a size alone
    // A Tcl-style "family size ?weight?" text.
    auto parts = tk::split_list(str());
    // A family name with spaces must be braced to stay one element: "{Courier New} 11 bold" gives
    // family, size 11 and weight. Without a third element the weight is "normal".
    if (parts.size() >= 2) return Font(parts[0], std::atoi(parts[1].c_str()), parts.size() > 2 ? parts[2] : "normal");
    wrong("a font", str());
}

Image Value::image() const {
    if (auto p = std::get_if<Image>(&v_)) return *p;
    if (empty()) return Image();
    wrong("an image object", str());
}

Variable Value::variable() const {
    if (auto p = std::get_if<Variable>(&v_)) return *p;
    if (empty()) return Variable();
    wrong("a variable object", str());
}

void Value::call() const {
    if (auto p = std::get_if<Command>(&v_)) {
        // An empty std::function is skipped, since invoking it would throw std::bad_function_call.
        if (*p) (*p)();
    } else if (!empty()) {
        throw Error("this command needs an argument");
    }
}

// A command without parameters is accepted too and runs with the text dropped; one that wants a
// number ends in the error of call().
void Value::call(const std::string& text) const {
    if (auto p = std::get_if<TextCommand>(&v_)) {
        if (*p) (*p)(text);
    } else {
        call();
    }
}

void Value::call(double number) const {
    if (auto p = std::get_if<NumberCommand>(&v_)) {
        if (*p) (*p)(number);
    } else {
        call();
    }
}

// Unlike str(), a font is passed by its name here, not as family, size and weight. A Pad goes
// through str(), so {5, 10} becomes the two-element list "5 10".
tk::Word Value::word() const {
    if (auto p = std::get_if<long long>(&v_)) return tk::Word(*p);
    if (auto p = std::get_if<double>(&v_)) return tk::Word(*p);
    if (auto p = std::get_if<bool>(&v_)) return tk::Word(*p ? 1 : 0);
    if (auto p = std::get_if<Font>(&v_)) return tk::Word(p->name());
    return tk::Word(str());
}

bool Value::operator==(const Value& other) const {
    // The held types must match before std::get can be used below, so the integer 1 and the double
    // 1.0 are unequal. A value holding a command is unequal even to itself.
    if (v_.index() != other.v_.index()) return false;
    return std::visit(
        [&](const auto& a) -> bool {
            using T = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<T, Command> || std::is_same_v<T, TextCommand> ||
                          std::is_same_v<T, NumberCommand>)
                return false;  // callables never compare equal
            else if constexpr (std::is_same_v<T, std::monostate>) return true;
            else return a == std::get<T>(other.v_);
        },
        v_);
}

}  // namespace korvelt::ui
