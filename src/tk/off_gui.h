#pragma once
// Long waits with the window alive: a blocking call (a process, a network exchange, a serial
// read, a pause) runs on a thread of its own while the GUI thread keeps handling events, and
// the caller goes on with its result on the GUI thread, in its own order of steps.

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace korvelt::tk {

// Runs `work` on a new thread and handles events until it has ended; rethrows what it threw.
// Lines the work posts to the GUI thread (log lines) are all handled before this returns.
// Off the GUI thread, without Tk, or when no thread can start, `work` simply runs here.
// `work` must not touch Tcl, and what it uses must outlive the call (it always does: the
// caller waits).
void run_beside_events(const std::function<void()>& work);

// How many of those waits are under way on the GUI thread now (nested ones count each).
int waits_under_way();

// The same, returning what `work` returns.
template <class Work>
auto run_off_gui(Work&& work) -> std::invoke_result_t<Work&> {
    using Result = std::invoke_result_t<Work&>;
    if constexpr (std::is_void_v<Result>) {
        run_beside_events(work);
    } else {
        std::optional<Result> result;
        run_beside_events([&] { result.emplace(work()); });
        return std::move(*result);
    }
}

}  // namespace korvelt::tk
