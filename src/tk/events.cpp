/*
 * Turns C++ functions into Tcl timers, idle calls and queued events, each run through guarded() so
 * that no exception unwinds through Tcl. Timers sit in a map and Tcl carries just their id; idle
 * and posted functions travel as heap copies that their handler takes over and frees. The waits at
 * the end drive the same loop, so these handlers can run nested inside them.
 */
#include "tk/events.h"

#include <tcl.h>

#include <map>
#include <stdexcept>
#include <thread>

#include "tk/callbacks.h"
#include "tk/interp.h"

namespace korvelt::tk {

namespace {

struct Timer {
    Tcl_TimerToken token;
    std::function<void()> fn;
};

std::map<TimerId, Timer> g_timers;
TimerId g_next_timer = 1;

void fire_timer(ClientData data) {
    auto id = static_cast<TimerId>(reinterpret_cast<uintptr_t>(data));
    auto it = g_timers.find(id);
    if (it == g_timers.end()) return;
    // Taken out of the map before the call: fn may start timers or cancel its own id, and
    // pending(id) is already false while it runs.
    std::function<void()> fn = std::move(it->second.fn);
    g_timers.erase(it);
    guarded("timer", fn);
}

void fire_idle(ClientData data) {
    std::unique_ptr<std::function<void()>> fn(static_cast<std::function<void()>*>(data));
    guarded("idle call", *fn);
}

// A posted call travels as a Tcl event; the event record is freed by Tcl after the handler.
struct PostedEvent {
    Tcl_Event header;  // must come first
    std::function<void()>* fn;
};

int run_posted(Tcl_Event* event, int /*flags*/) {
    std::unique_ptr<std::function<void()>> fn(reinterpret_cast<PostedEvent*>(event)->fn);
    guarded("posted call", *fn);
    // Returning 1 lets Tcl unlink and free the event; 0 would keep it queued with fn already
    // deleted.
    return 1;
}

}  // namespace

TimerId after(int ms, std::function<void()> fn) {
    if (!on_gui_thread()) throw std::logic_error("tk::after outside the GUI thread");
    TimerId id = g_next_timer++;
    // A negative delay counts as 0, yet fn still waits for the event loop, so the map entry is in
    // place before it fires.
    Tcl_TimerToken token =
        Tcl_CreateTimerHandler(ms < 0 ? 0 : ms, fire_timer, reinterpret_cast<ClientData>(static_cast<uintptr_t>(id)));
    g_timers.emplace(id, Timer{token, std::move(fn)});
    return id;
}

void cancel(TimerId id) {
    auto it = g_timers.find(id);
    if (it == g_timers.end()) return;
    Tcl_DeleteTimerHandler(it->second.token);
    g_timers.erase(it);
}

bool pending(TimerId id) { return g_timers.count(id) != 0; }

void when_idle(std::function<void()> fn) {
    if (!on_gui_thread()) throw std::logic_error("tk::when_idle outside the GUI thread");
    Tcl_DoWhenIdle(fire_idle, new std::function<void()>(std::move(fn)));
}

void post(std::function<void()> fn) {
    // The GUI thread's id is fixed before any worker exists, so reading it needs no lock.
    if (!initialized()) throw std::logic_error("tk::post before the Tk runtime exists");
    auto* event = reinterpret_cast<PostedEvent*>(Tcl_Alloc(sizeof(PostedEvent)));
    event->header.proc = run_posted;
    event->header.nextPtr = nullptr;
    event->fn = new std::function<void()>(std::move(fn));
    Tcl_ThreadQueueEvent(gui_thread_id(), &event->header, TCL_QUEUE_TAIL);
    // Queuing alone does not wake a thread blocked in its wait; the alert does.
    Tcl_ThreadAlert(gui_thread_id());
}

void wait_until(const std::function<bool()>& done) {
    while (!done()) Tcl_DoOneEvent(TCL_ALL_EVENTS);
}

bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds deadline) {
    auto end = std::chrono::steady_clock::now() + deadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        // Sleeps only when no event was ready, so a backlog is handled without pauses.
        if (!Tcl_DoOneEvent(TCL_ALL_EVENTS | TCL_DONT_WAIT)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void pump_pending() {
    while (Tcl_DoOneEvent(TCL_ALL_EVENTS | TCL_DONT_WAIT)) {
    }
}

}  // namespace korvelt::tk
