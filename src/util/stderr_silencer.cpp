/*
 * Points descriptor 2 at /dev/null while silencers live, counting them under one mutex. The first
 * constructor saves the old descriptor, later ones only raise the count, and the destructor that
 * brings it to zero restores it.
 */
#include "util/stderr_silencer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace korvelt {

namespace {

std::mutex g_mutex;
int g_holders = 0;
int g_saved = -1;  // descriptor 2 as it was before the first silencer

std::string os_reason(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

StderrSilencer::StderrSilencer() {
    std::lock_guard lock(g_mutex);
    if (g_holders > 0) {
        ++g_holders;
        return;
    }
    const int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null_fd < 0) throw StderrSilencerError(os_reason("cannot open /dev/null"));
    // The lowest number allowed is 3, so the saved copy cannot take the place of a standard
    // descriptor.
    const int saved = ::fcntl(2, F_DUPFD_CLOEXEC, 3);
    if (saved < 0) {
        // The reason is built before close, which may change errno.
        const std::string reason = os_reason("cannot save standard error");
        ::close(null_fd);
        throw StderrSilencerError(reason);
    }
    // Text buffered before the switch still goes to the real standard error.
    std::fflush(stderr);
    if (::dup2(null_fd, 2) < 0) {
        const std::string reason = os_reason("cannot redirect standard error");
        ::close(null_fd);
        ::close(saved);
        throw StderrSilencerError(reason);
    }
    ::close(null_fd);
    g_saved = saved;
    g_holders = 1;
}

StderrSilencer::~StderrSilencer() {
    std::lock_guard lock(g_mutex);
    if (--g_holders > 0) return;
    // Flushed before the restore, so text buffered while silenced goes to the null device.
    std::fflush(stderr);
    ::dup2(g_saved, 2);
    ::close(g_saved);
    g_saved = -1;
}

}  // namespace korvelt
