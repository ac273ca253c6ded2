#pragma once
// What the HTTP peers share: a listening socket on a loopback address only, one request
// read whole, a reply written whole.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

#include "peer_output.h"

// The address, or none for anything outside 127.0.0.0/8.
inline std::optional<sockaddr_in> loopback_address(const std::string& host, int port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET, host.c_str(), &addr.sin_addr) != 1 || (ntohl(addr.sin_addr.s_addr) >> 24) != 127)
        return std::nullopt;
    return addr;
}

// The peers' options: "--host H" (a loopback address), "--port P" (0: a free one), and any of
// `extra` ("--ca") with a value. False, with the reason on standard error, for anything else.
struct PeerOptions {
    explicit PeerOptions(std::string default_host) : host(std::move(default_host)) {}
    std::string host;
    int port = 0;
    std::string extra_value;  // the value of the one extra option, when it was given
};
inline bool read_peer_options(int argc, char** argv, const char* peer, PeerOptions& options,
                              const char* extra = nullptr) {
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--host") == 0) {
            options.host = argv[i + 1];
        } else if (std::strcmp(argv[i], "--port") == 0) {
            options.port = std::atoi(argv[i + 1]);
        } else if (extra && std::strcmp(argv[i], extra) == 0) {
            options.extra_value = argv[i + 1];
        } else {
            std::fprintf(stderr, "%s: unknown option %s\n", peer, argv[i]);
            return false;
        }
    }
    if (!loopback_address(options.host, options.port)) {
        std::fprintf(stderr, "%s: %s is not a loopback address\n", peer, options.host.c_str());
        return false;
    }
    return true;
}

// Runs a cpp-httplib server on the options' address, says "listening <scheme>=<port>" and
// hands each line of standard input to `command` until it closes. The exit status.
template <typename Server, typename Command>
int serve_until_input_ends(Server& server, const PeerOptions& options, const char* peer, const char* scheme,
                           Command command) {
    const int bound = options.port == 0 ? server.bind_to_any_port(options.host)
                                        : (server.bind_to_port(options.host, options.port) ? options.port : -1);
    if (bound <= 0) {
        std::fprintf(stderr, "%s: cannot listen on %s:%d\n", peer, options.host.c_str(), options.port);
        return 2;
    }
    std::thread serving([&server] { server.listen_after_bind(); });
    say(std::string("listening ") + scheme + "=" + std::to_string(bound));
    for (std::string line; std::getline(std::cin, line);) command(line);
    server.stop();
    serving.join();
    return 0;
}

// A listening TCP socket on the address, or -1.
inline int bind_tcp(const sockaddr_in& addr) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 300) != 0) {
        if (fd >= 0) close(fd);
        return -1;
    }
    return fd;
}

// The port a bound socket got (for port 0), or 0.
inline int bound_port(int fd) {
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    return getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0 ? ntohs(addr.sin_port) : 0;
}

inline const char* reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 400: return "Bad Request";
        case 404: return "Not Found";
        case 409: return "Conflict";
        case 500: return "Internal Server Error";
        default: return "Status";
    }
}

// A chunked reply carries the body as one chunk and the closing zero chunk.
inline std::string http_reply(int status, const std::string& body, const char* type = "application/json",
                              bool chunked = false) {
    std::ostringstream out;
    out << "HTTP/1.1 " << status << ' ' << reason(status) << "\r\nContent-Type: " << type;
    if (chunked)
        out << "\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
            << std::hex << body.size() << "\r\n"
            << body << "\r\n0\r\n\r\n";
    else
        out << "\r\nContent-Length: " << body.size() << "\r\nConnection: close\r\n\r\n" << body;
    return out.str();
}

inline bool send_all(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Reads one request: the head up to the blank line, then Content-Length bytes of body.
inline bool read_request(int fd, std::string& head, std::string& body) {
    std::string data;
    char buf[4096];
    size_t head_end = std::string::npos;
    while ((head_end = data.find("\r\n\r\n")) == std::string::npos) {
        if (data.size() > 65536) return false;
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return false;
        data.append(buf, static_cast<size_t>(n));
    }
    head = data.substr(0, head_end);
    body = data.substr(head_end + 4);
    size_t length = 0;
    std::istringstream lines(head);
    for (std::string line; std::getline(lines, line);) {
        if (line.size() > 15 && strncasecmp(line.c_str(), "content-length:", 15) == 0) length = std::stoul(line.substr(15));
    }
    while (body.size() < length) {
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return false;
        body.append(buf, static_cast<size_t>(n));
    }
    return true;
}
