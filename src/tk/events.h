#pragma once
// Work scheduled on the GUI thread: cancellable timers, idle calls, calls posted from
// any thread (delivered in FIFO order), and nested waits for modal windows.

#include <chrono>
#include <functional>

namespace korvelt::tk {

// Handle of a pending timer; 0 is "no timer".
using TimerId = unsigned long;

// Calls fn once after `ms` milliseconds on the GUI thread.
TimerId after(int ms, std::function<void()> fn);
// Cancels a pending timer; does nothing when it has fired or was cancelled.
void cancel(TimerId id);
bool pending(TimerId id);

// Calls fn once when the event loop is next idle.
void when_idle(std::function<void()> fn);

// Hands fn to the GUI thread from any thread. Calls posted by one thread run in the
// order they were posted. Safe to call from the GUI thread too (runs on a later turn).
void post(std::function<void()> fn);

// Runs the event loop until done() holds: the nested wait behind modal boxes.
void wait_until(const std::function<bool()>& done);

// Processes pending events until done() holds or the deadline passes; returns done().
// For tests and for short waits that must not hang.
bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds deadline);
// Processes every event that is pending now (without waiting), including idle calls.
void pump_pending();

}  // namespace korvelt::tk
