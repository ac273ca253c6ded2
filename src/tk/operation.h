#pragma once
// One long operation at a time, studio-wide. An operation waits with the window answering
// (tk/off_gui.h), and a wait started from an event handled meanwhile would run on top of
// it: the first could not take its next step until that one had returned. So while one
// operation runs, a second is refused, and so is a dialog that would wait; each caller says
// so in one warn line. An operation's own steps (its dialogs, its worker waits) run under
// its claim and need none. Begun on the GUI thread; an operation that goes on in a worker
// (the Wi-Fi over USB) may end there.

#include <functional>
#include <optional>
#include <string>

namespace korvelt::tk {

// Held while its operation runs; the next may begin once it has gone.
class Operation {
public:
    // `owner`: the operation this one is a step of, which goes on when it ends.
    explicit Operation(std::string name, std::optional<std::string> owner = std::nullopt);
    Operation(Operation&& other) noexcept;
    Operation& operator=(Operation&&) = delete;
    ~Operation();

private:
    std::optional<std::string> owner_;
    bool held_ = true;
};

// Begins the operation called `name` ("The installation"); nothing while another runs or a
// wait is under way. With `part_of`, it may also begin as a step of that operation (a scan in
// the installation's own dialog) while that one runs and no wait is under way.
std::optional<Operation> begin_operation(const std::string& name,
                                         const std::optional<std::string>& part_of = std::nullopt);

// What the studio is busy with: the running operation's name, or "A long wait" while a wait
// runs outside any; none when it is free.
std::optional<std::string> busy_with();

// The warn line of a refused start of `name`: `again` when that operation is what runs,
// else "⚠️ <what runs> is still running: <name> was not started."
std::string refusal_line(const std::string& name, const std::string& again = "");

// Runs fn on a later turn once no operation runs: at once when the studio is free, else
// when the running one has ended.
void when_free(std::function<void()> fn);

}  // namespace korvelt::tk
