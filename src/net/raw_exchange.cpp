/*
 * Runs one TCP conversation on a non-blocking socket, leaving the waiting to poll so that time
 * limits can be applied. The address is checked first, then connecting, sending and reading follow
 * in that order, and a failure in one stage ends the exchange. A scoped owner holds the
 * descriptor, so early returns close it too.
 */
#include "net/raw_exchange.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "util/time_left.h"

namespace korvelt::net {

namespace {

using Clock = std::chrono::steady_clock;

class Socket {
public:
    Socket() : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {}
    ~Socket() {
        if (fd_ >= 0) close(fd_);
    }
    // A copy would close the same descriptor twice, perhaps after the number had gone to another
    // socket.
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// Waits for `events` at most `limit`; false on a time-out or an error.
bool wait_for(int fd, short events, std::chrono::milliseconds limit) {
    // Fixed once before the loop, so a signal that interrupts poll does not restart the wait:
    // after 300 of 500 ms, the next poll gets about 200.
    const auto deadline = Clock::now() + limit;
    for (;;) {
        pollfd p{fd, events, 0};
        const int n = poll(&p, 1, static_cast<int>(time_left(deadline).count()));
        if (n > 0) return true;
        if (n == 0) return false;
        if (errno != EINTR) return false;
    }
}

bool connect_within(int fd, const sockaddr_in& target, std::chrono::milliseconds limit) {
    if (connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0) return true;
    // EINPROGRESS is the normal answer of a non-blocking connect, and an attempt interrupted by a
    // signal also goes on in the background, so both are waited for.
    if (errno != EINPROGRESS && errno != EINTR) return false;
    if (!wait_for(fd, POLLOUT, limit)) return false;
    // Becoming writable only means that the attempt has ended; SO_ERROR tells how, with 0 for
    // connected.
    int error = 0;
    socklen_t len = sizeof error;
    return getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
}

// The limit applies to each wait, not to the whole send. A partial send moves `done` on: when 60
// of 100 bytes are taken, the next round offers 40 from offset 60.
bool send_within(int fd, std::string_view bytes, std::chrono::milliseconds limit) {
    size_t done = 0;
    while (done < bytes.size()) {
        if (!wait_for(fd, POLLOUT, limit)) return false;
        // Without MSG_NOSIGNAL, a peer that has closed would raise SIGPIPE, which by default ends
        // the process; here it is an ordinary error.
        const ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::optional<std::string> raw_exchange(std::string_view ipv4, int port, std::string_view request,
                                        const RawReading& reading) {
    if (port < 1 || port > 65535) return std::nullopt;
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET, std::string(ipv4).c_str(), &target.sin_addr) != 1) return std::nullopt;

    const Socket socket;
    if (socket.fd() < 0 || !connect_within(socket.fd(), target, reading.timeout)) return std::nullopt;
    if (!send_within(socket.fd(), request, reading.timeout)) return std::nullopt;

    std::string reply;
    // Starts after the send, so a slow connect takes nothing from the time for reading.
    const auto give_up = Clock::now() + reading.max_total;
    std::string buffer(reading.chunk, '\0');
    for (;;) {
        const auto left = time_left(give_up);
        if (left.count() == 0 || reply.size() >= reading.max_bytes) return reply;
        if (!wait_for(socket.fd(), POLLIN, std::min(reading.timeout, left))) {
            if (reading.single_read) return std::nullopt;
            return reply;  // no more bytes in time: what came is the reply
        }
        // Keeps the reply within max_bytes: with the defaults and 16100 bytes read, 284 remain, so
        // 284 are asked for instead of 512.
        const size_t want = std::min(reading.chunk, reading.max_bytes - reply.size());
        const ssize_t n = recv(socket.fd(), buffer.data(), want, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0) return std::nullopt;  // a reset or another read error
        reply.append(buffer.data(), static_cast<size_t>(n));
        // Zero bytes mean that the peer closed its side, which completes the reply, even an empty
        // one.
        if (n == 0 || reading.single_read) return reply;
    }
}

}  // namespace korvelt::net
