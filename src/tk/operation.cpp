/*
 * Grants one named claim at a time for the whole process. begin_operation asks busy_with and, if
 * allowed, builds an Operation, whose constructor writes g_running; its destructor puts the
 * owner's name back, or frees the slot and releases what when_free queued. The check and the claim
 * lock g_mutex separately, so operations must all be begun on one thread.
 */
#include "tk/operation.h"

#include <mutex>
#include <utility>
#include <vector>

#include "tk/events.h"
#include "tk/interp.h"
#include "tk/off_gui.h"

namespace korvelt::tk {

namespace {

std::mutex g_mutex;  // an operation may end on a worker
std::optional<std::string> g_running;
std::vector<std::function<void()>> g_when_free;

std::optional<std::string> running() {
    std::lock_guard lock(g_mutex);
    return g_running;
}

void run_later(std::function<void()> fn) {
    if (initialized()) {
        post(std::move(fn));
    } else {
        // Runs inside the caller, so g_mutex must not be held here: fn may call back into this
        // code.
        fn();
    }
}

}  // namespace

Operation::Operation(std::string name, std::optional<std::string> owner) : owner_(std::move(owner)) {
    std::lock_guard lock(g_mutex);
    g_running = std::move(name);
}

// The source gives up held_, or its destructor would end the claim that has just moved.
Operation::Operation(Operation&& other) noexcept
    : owner_(std::move(other.owner_)), held_(std::exchange(other.held_, false)) {}

Operation::~Operation() {
    if (!held_) return;
    std::vector<std::function<void()>> waiting;
    {
        std::lock_guard lock(g_mutex);
        g_running = owner_;
        // The end of a step frees nobody, as its owner still runs.
        if (!owner_) waiting = std::exchange(g_when_free, {});
    }
    // Done after the lock is released, since run_later may call fn on the spot.
    for (auto& fn : waiting) run_later(std::move(fn));
}

std::optional<Operation> begin_operation(const std::string& name, const std::optional<std::string>& part_of) {
    const std::optional<std::string> now = busy_with();
    if (!now) return std::optional<Operation>(std::in_place, name);
    if (part_of && now == part_of) return std::optional<Operation>(std::in_place, name, part_of);
    return std::nullopt;
}

std::optional<std::string> busy_with() {
    // Asked first, so a wait inside an operation is reported under that operation's name.
    if (auto name = running()) return name;
    if (waits_under_way() > 0) return "A long wait";
    return std::nullopt;
}

std::string refusal_line(const std::string& name, const std::string& again) {
    const std::optional<std::string> now = busy_with();
    if (!again.empty() && now == name) return again;
    std::string what = name;
    if (!what.empty() && what[0] >= 'A' && what[0] <= 'Z') what[0] = static_cast<char>(what[0] - 'A' + 'a');
    // The fallback serves when the other operation ended between the refusal and this call.
    return "⚠️ " + now.value_or("Another operation") + " is still running: " + what + " was not started.";
}

void when_free(std::function<void()> fn) {
    {
        std::lock_guard lock(g_mutex);
        if (g_running) {
            // Queued under the same lock as the test, so the destructor cannot empty the list in
            // between.
            g_when_free.push_back(std::move(fn));
            return;
        }
    }
    if (waits_under_way() > 0) {  // a wait outside any operation ends without telling
        after(50, [fn = std::move(fn)]() mutable { when_free(std::move(fn)); });
    } else {
        run_later(std::move(fn));
    }
}

}  // namespace korvelt::tk
