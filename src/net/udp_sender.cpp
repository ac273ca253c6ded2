/*
 * Sends one datagram through a short-lived blocking socket whose send time-out bounds the wait.
 * Address and port are checked before the socket is opened, so bad input costs no descriptor. True
 * means that the system accepted the whole payload; UDP gives no word on whether it arrived.
 */
#include "net/udp_sender.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <string>

namespace korvelt::net {

bool send_udp_datagram(std::string_view ipv4, int port, std::string_view payload, std::chrono::milliseconds limit) {
    if (port < 1 || port > 65535) return false;
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET, std::string(ipv4).c_str(), &target.sin_addr) != 1) return false;

    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // timeval wants whole seconds and the remaining microseconds apart: 1500 ms is 1500000 us,
    // giving 1 s and 500000 us.
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(limit).count();
    timeval timeout{static_cast<time_t>(us / 1000000), static_cast<suseconds_t>(us % 1000000)};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    const ssize_t sent = sendto(fd, payload.data(), payload.size(), MSG_NOSIGNAL,
                                reinterpret_cast<const sockaddr*>(&target), sizeof target);
    close(fd);
    // An error gives -1, which matches no payload size; an empty payload matches 0 and counts as
    // sent.
    return sent == static_cast<ssize_t>(payload.size());
}

}  // namespace korvelt::net
