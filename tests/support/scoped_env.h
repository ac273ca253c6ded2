#pragma once
// A setting changed for one test and put back as it was when the test ends, so that tests
// run in one process do not see each other's settings.

#include <stdlib.h>

#include <optional>
#include <string>

namespace korvelt::testing {

class ScopedEnv {
public:
    // Sets the variable, or unsets it when `value` is none.
    ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
        if (const char* old = getenv(name_.c_str())) old_ = old;
        if (value)
            setenv(name_.c_str(), value->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_.c_str(), old_->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

}  // namespace korvelt::testing
