#include "tk/notifier.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <tcl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

namespace korvelt::tk {

namespace {

struct FileHandler {
    int fd;
    int mask;        // TCL_READABLE, TCL_WRITABLE, TCL_EXCEPTION wanted
    int ready = 0;   // what the last poll found, not yet handed over
    bool queued = false;
    Tcl_FileProc* proc;
    ClientData data;
};

// Each thread that waits has its own handlers and its own wake-up counter; posts from other
// threads reach it through alert().
struct ThreadNotifier {
    std::vector<FileHandler> handlers;
    int wake_fd = -1;
    std::vector<pollfd> polled;  // kept between waits: the loop waits 120 times a second
};

thread_local ThreadNotifier t_notifier;

struct FileEvent {
    Tcl_Event header;
    int fd;
};

FileHandler* find(int fd) {
    for (FileHandler& h : t_notifier.handlers)
        if (h.fd == fd) return &h;
    return nullptr;
}

// Runs on the waiting thread when Tcl services the event; the handler may be gone by then.
int run_file_event(Tcl_Event* event, int flags) {
    if (!(flags & TCL_FILE_EVENTS)) return 0;
    FileHandler* h = find(reinterpret_cast<FileEvent*>(event)->fd);
    if (!h) return 1;
    h->queued = false;
    const int mask = h->ready & h->mask;
    h->ready = 0;
    if (mask) h->proc(h->data, mask);
    return 1;
}

ClientData init_notifier() {
    if (t_notifier.wake_fd < 0) t_notifier.wake_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    return &t_notifier;
}

void finalize_notifier(ClientData data) {
    auto* n = static_cast<ThreadNotifier*>(data);
    if (n->wake_fd >= 0) close(n->wake_fd);
    n->wake_fd = -1;
    n->handlers.clear();
}

// From any thread: the waiting thread's poll returns.
void alert(ClientData data) {
    const int fd = static_cast<ThreadNotifier*>(data)->wake_fd;
    if (fd < 0) return;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(fd, &one, sizeof one);
}

void set_timer(const Tcl_Time*) {}  // the wait itself takes the time-out
void service_mode_hook(int) {}

void create_file_handler(int fd, int mask, Tcl_FileProc* proc, ClientData data) {
    if (FileHandler* h = find(fd)) {
        h->mask = mask;
        h->proc = proc;
        h->data = data;
        return;
    }
    t_notifier.handlers.push_back({fd, mask, 0, false, proc, data});
}

void delete_file_handler(int fd) {
    auto& handlers = t_notifier.handlers;
    for (auto it = handlers.begin(); it != handlers.end(); ++it)
        if (it->fd == fd) {
            handlers.erase(it);
            return;
        }
}

short poll_events(int mask) {
    return static_cast<short>(((mask & TCL_READABLE) ? POLLIN : 0) | ((mask & TCL_WRITABLE) ? POLLOUT : 0) |
                              ((mask & TCL_EXCEPTION) ? POLLPRI : 0));
}

int tcl_mask(short revents) {
    int mask = 0;
    if (revents & (POLLIN | POLLHUP | POLLERR)) mask |= TCL_READABLE;
    if (revents & (POLLOUT | POLLERR)) mask |= TCL_WRITABLE;
    if (revents & POLLPRI) mask |= TCL_EXCEPTION;
    return mask;
}

// Waits up to the time given (none: without end) for a ready file or an alert; queues one
// event per ready file. 1 when something happened, 0 on time-out, -1 on failure.
int wait_for_event(const Tcl_Time* time) {
    init_notifier();
    std::vector<pollfd>& fds = t_notifier.polled;
    fds.clear();
    fds.push_back({t_notifier.wake_fd, POLLIN, 0});
    for (const FileHandler& h : t_notifier.handlers) fds.push_back({h.fd, poll_events(h.mask), 0});
    int timeout = -1;
    if (time) {
        const long long ms = static_cast<long long>(time->sec) * 1000 + (time->usec + 999) / 1000;
        timeout = ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
    }
    const int found = poll(fds.data(), fds.size(), timeout);
    if (found < 0) return errno == EINTR ? 0 : -1;
    if (found == 0) return 0;
    if (fds[0].revents & POLLIN) {
        uint64_t count;
        [[maybe_unused]] const ssize_t n = read(t_notifier.wake_fd, &count, sizeof count);
    }
    for (size_t i = 1; i < fds.size(); ++i) {
        if (!fds[i].revents) continue;
        FileHandler* h = find(fds[i].fd);
        if (!h) continue;
        h->ready |= tcl_mask(fds[i].revents);
        if (h->queued) continue;
        h->queued = true;
        auto* event = reinterpret_cast<FileEvent*>(Tcl_Alloc(sizeof(FileEvent)));
        event->header.proc = run_file_event;
        event->header.nextPtr = nullptr;
        event->fd = h->fd;
        Tcl_QueueEvent(&event->header, TCL_QUEUE_TAIL);
    }
    return 1;
}

}  // namespace

void install_notifier() {
    Tcl_NotifierProcs procs{};
    procs.setTimerProc = set_timer;
    procs.waitForEventProc = wait_for_event;
    procs.createFileHandlerProc = create_file_handler;
    procs.deleteFileHandlerProc = delete_file_handler;
    procs.initNotifierProc = init_notifier;
    procs.finalizeNotifierProc = finalize_notifier;
    procs.alertNotifierProc = alert;
    procs.serviceModeHookProc = service_mode_hook;
    Tcl_SetNotifier(&procs);
}

}  // namespace korvelt::tk
