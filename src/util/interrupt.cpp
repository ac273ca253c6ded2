/*
 * One atomic flag links the SIGINT handler, which does nothing but store into it, to the waits
 * that poll it; the constructor lowers the flag before installing the handler, so no new signal is
 * lost.
 */
#include "util/interrupt.h"

#include <signal.h>

#include <atomic>

namespace korvelt {

namespace {

std::atomic<bool> g_requested{false};

void on_interrupt(int) { g_requested.store(true); }

}  // namespace

InterruptCatcher::InterruptCatcher() {
    g_requested.store(false);
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
}

InterruptCatcher::~InterruptCatcher() { ::signal(SIGINT, SIG_DFL); }

bool interrupt_requested() { return g_requested.load(); }

void throw_if_interrupted() {
    if (interrupt_requested()) throw Interrupted{};
}

}  // namespace korvelt
