/*
 * Opens a serial device as a raw, non-blocking terminal and moves bytes through it within time
 * limits. Because the descriptor never blocks, the waiting is done by poll against a deadline on
 * the steady clock, which changes of the wall clock do not disturb. A hang-up or system error met
 * while moving bytes becomes a SerialError that names the device, whereas a read that runs out of
 * time just returns what it has. write returns once the system has taken the bytes; drain waits
 * until they have left its queue.
 */
#include "serial/serial_link.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include "util/time_left.h"

namespace korvelt::serial {

namespace {

using Clock = std::chrono::steady_clock;

speed_t speed_of(int baud) {
    switch (baud) {
        case 9600: return B9600;
        case 57600: return B57600;
        case 115200: return B115200;
        case 230400: return B230400;
        case 460800: return B460800;
        case 921600: return B921600;
        default: return B115200;
    }
}

int millis_until(Clock::time_point deadline) {
    // poll takes an int, so a far deadline is capped at 1 << 30 ms, about twelve days, before the
    // cast.
    return static_cast<int>(std::min<long long>(time_left(deadline).count(), 1 << 30));
}

}  // namespace

SerialLink::SerialLink(const std::string& device, const SerialSettings& settings)
    : device_(device), settings_(settings) {
    // O_NONBLOCK also keeps open from waiting for a carrier signal, and O_NOCTTY keeps the port
    // from becoming the program's controlling terminal.
    fd_ = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) throw SerialError(device + ": " + std::strerror(errno));
    termios tio{};
    if (tcgetattr(fd_, &tio) != 0) {
        // Saved first because close may change errno. The close is needed here: a constructor that
        // throws never gets its destructor run.
        const int err = errno;
        ::close(fd_);
        throw SerialError(device + ": not a serial port (" + std::strerror(err) + ")");
    }
    cfmakeraw(&tio);  // 8 data bits, no parity
    tio.c_cflag &= ~(CSTOPB | CRTSCTS);
    // CLOCAL ignores the carrier line, so a board that does not drive it can still be talked to;
    // CREAD turns the receiver on.
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    cfsetispeed(&tio, speed_of(settings.baud));
    cfsetospeed(&tio, speed_of(settings.baud));
    tcsetattr(fd_, TCSANOW, &tio);
    if (settings.raise_modem_lines) set_modem_lines(true, true);
}

SerialLink::~SerialLink() {
    if (fd_ >= 0) ::close(fd_);
}

size_t SerialLink::write(std::string_view bytes, std::optional<std::chrono::milliseconds> limit) {
    const auto deadline = limit ? Clock::now() + *limit : Clock::time_point::max();
    size_t done = 0;
    while (done < bytes.size()) {
        // May take only part of the bytes; `done` marks where the next round goes on.
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd p{fd_, POLLOUT, 0};
            // Without a limit, -1 lets poll wait as long as it takes. With no time left, poll is
            // skipped and the round counts as timed out. An interrupted poll gives -1, passes both
            // checks and leads to another write.
            const int wait = limit ? millis_until(deadline) : -1;
            const int ready = wait == 0 ? 0 : poll(&p, 1, wait);
            if (ready == 0)
                throw SerialError(device_ + ": write timed out after " + std::to_string(done) + " of " +
                                  std::to_string(bytes.size()) + " bytes");
            if (ready > 0 && (p.revents & (POLLHUP | POLLERR)) && !(p.revents & POLLOUT))
                throw SerialError(device_ + ": the port went away");
        } else {
            throw SerialError(device_ + ": " + std::strerror(n < 0 ? errno : EIO));
        }
    }
    return done;
}

std::string SerialLink::read_up_to(size_t count, std::chrono::milliseconds limit) {
    std::string out;
    const auto deadline = Clock::now() + limit;
    while (out.size() < count) {
        const int left = millis_until(deadline);
        pollfd p{fd_, POLLIN, 0};
        const int ready = poll(&p, 1, left);
        if (ready < 0 && errno == EINTR) continue;
        // Running out of time is no error: the caller gets fewer than `count` bytes, perhaps none,
        // and has to check the size.
        if (ready <= 0) break;
        // After a hang-up, bytes that already arrived are still read first; the error comes once
        // POLLIN is gone.
        if (p.revents & (POLLHUP | POLLERR) && !(p.revents & POLLIN)) throw SerialError(device_ + ": the port went away");
        char buf[512];
        // Never asks for more than is still wanted, so later bytes stay for the next call: of 600,
        // at most 512 come in the first round and the rest after it.
        const ssize_t n = ::read(fd_, buf, std::min(sizeof buf, count - out.size()));
        if (n > 0)
            out.append(buf, static_cast<size_t>(n));
        else if (n < 0 && errno != EAGAIN && errno != EINTR)
            throw SerialError(device_ + ": " + std::strerror(errno));
        else if (n == 0)
            throw SerialError(device_ + ": the port went away");  // a terminal reads nothing only once hung up
    }
    return out;
}

// Takes what has already arrived and never waits: it reads until EAGAIN says the input is empty,
// which makes an empty string a normal result.
std::string SerialLink::read_available() {
    std::string out;
    char buf[512];
    for (;;) {
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n > 0) {
            out.append(buf, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) throw SerialError(device_ + ": the port went away");
        if (errno != EAGAIN) throw SerialError(device_ + ": " + std::strerror(errno));
        return out;
    }
}

namespace {

int terminal_output_queue(int fd) {
    int queued = 0;
    return ioctl(fd, TIOCOUTQ, &queued) == 0 ? queued : -1;
}

}  // namespace

// Polled rather than tcdrain(), which waits without a bound for a board that stopped reading.
void SerialLink::drain(std::chrono::milliseconds limit) {
    const OutputQueue queue = settings_.output_queue ? settings_.output_queue : terminal_output_queue;
    const auto deadline = Clock::now() + limit;
    for (;;) {
        // Asked before the clock is looked at, so an empty queue succeeds even with a limit of 0.
        const int queued = queue(fd_);
        if (queued < 0) throw SerialError(device_ + ": " + std::strerror(errno));
        if (queued == 0) return;
        if (Clock::now() >= deadline)
            throw SerialError(device_ + ": " + std::to_string(queued) + " bytes still waiting to leave after " +
                              std::to_string(limit.count()) + " ms; the board stopped reading");
        pollfd p{fd_, POLLOUT, 0};
        // A poll of 0 ms only looks for a hang-up; the pause is the sleep below, as POLLOUT can be
        // ready while bytes are still queued.
        if (poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR))) throw SerialError(device_ + ": the port went away");
        // Looks again every 10 ms, or sooner near the end: with 4 ms left it sleeps 4.
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(millis_until(deadline), 10)));
    }
}

void SerialLink::discard_input() { tcflush(fd_, TCIFLUSH); }

// Drops bytes that write has already counted as done but that have not been sent.
void SerialLink::discard_output() { tcflush(fd_, TCOFLUSH); }

void SerialLink::set_modem_lines(bool dtr, bool rts) {
    // Each line lands in exactly one of the two masks, so both get a definite state: (true, false)
    // sets DTR and clears RTS. The two calls run one after the other, so the lines do not change
    // at the same instant.
    int set = (dtr ? TIOCM_DTR : 0) | (rts ? TIOCM_RTS : 0);
    int clear = (dtr ? 0 : TIOCM_DTR) | (rts ? 0 : TIOCM_RTS);
    if (set) ioctl(fd_, TIOCMBIS, &set);  // a pseudo-terminal has no modem lines; that is fine
    if (clear) ioctl(fd_, TIOCMBIC, &clear);
}

}  // namespace korvelt::serial
