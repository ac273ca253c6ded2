#include "util/interrupt.h"

#include <signal.h>

#include <atomic>

namespace korvelt {

namespace {

std::atomic<bool> g_requested{false};

void on_interrupt(int) { g_requested.store(true); }

}  // namespace

void catch_interrupt() {
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
}

void restore_default_interrupt() { ::signal(SIGINT, SIG_DFL); }

bool interrupt_requested() { return g_requested.load(); }

void request_interrupt() { g_requested.store(true); }

void clear_interrupt() { g_requested.store(false); }

void throw_if_interrupted() {
    if (interrupt_requested()) throw Interrupted{};
}

}  // namespace korvelt
