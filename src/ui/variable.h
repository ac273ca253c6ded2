#pragma once
// Tcl variables shared by widgets: StringVar, IntVar, BooleanVar. name() is the variable
// for plain Tk widgets (-variable, -textvariable); kit widgets take the object itself.
// Copies share one variable, which is unset when the last copy goes.

#include <functional>
#include <memory>
#include <string>

namespace korvelt::ui {

class Variable {
public:
    Variable() = default;
    bool empty() const { return !core_; }
    const std::string& name() const;
    std::string get_text() const;
    void set_text(const std::string& text) const;
    // Calls fn after every write (from code or from a widget); returns an id for untrace.
    int trace(std::function<void()> fn) const;
    void untrace(int id) const;

    bool operator==(const Variable& other) const { return core_ == other.core_; }

    struct Core;

protected:
    explicit Variable(const std::string& initial);
    std::shared_ptr<Core> core_;
};

class StringVar : public Variable {
public:
    explicit StringVar(const std::string& value = "") : Variable(value) {}
    explicit StringVar(const Variable& other) : Variable(other) {}
    std::string get() const { return get_text(); }
    void set(const std::string& value) const { set_text(value); }
};

class IntVar : public Variable {
public:
    explicit IntVar(int value = 0) : Variable(std::to_string(value)) {}
    explicit IntVar(const Variable& other) : Variable(other) {}
    // 0 for text that is not a number (Tk widgets may hold anything).
    int get() const;
    void set(int value) const { set_text(std::to_string(value)); }
};

class BooleanVar : public Variable {
public:
    explicit BooleanVar(bool value = false) : Variable(value ? "1" : "0") {}
    explicit BooleanVar(const Variable& other) : Variable(other) {}
    bool get() const;
    void set(bool value) const { set_text(value ? "1" : "0"); }
};

}  // namespace korvelt::ui
