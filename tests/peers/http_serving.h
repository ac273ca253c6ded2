#pragma once
// What the HTTP peers share: a listening socket on a loopback address only, one request
// read whole, a reply written whole.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <sstream>
#include <string>

// The address, or none for anything outside 127.0.0.0/8.
inline std::optional<sockaddr_in> loopback_address(const std::string& host, int port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET, host.c_str(), &addr.sin_addr) != 1 || (ntohl(addr.sin_addr.s_addr) >> 24) != 127)
        return std::nullopt;
    return addr;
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
