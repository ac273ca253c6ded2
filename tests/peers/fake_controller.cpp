// A stand-in for the controller on a loopback address. It records what the studio sends and
// prints it on standard output, one line per message, flushed at once:
//   fake-controller pid <pid> udp-port <port>     once, when it listens
//   udp <payload>                                 each datagram received (newlines as \n)
// Usage: fake_controller [--host 127.0.0.2] [--udp-port 0]   (0: a free port)
// It refuses any host outside 127.0.0.0/8 and runs until it gets SIGTERM.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

volatile std::sig_atomic_t g_stop = 0;

void on_term(int) { g_stop = 1; }

int fail(const char* what) {
    std::fprintf(stderr, "fake_controller: %s\n", what);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string host = "127.0.0.2";
    int udp_port = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--host") == 0)
            host = argv[i + 1];
        else if (std::strcmp(argv[i], "--udp-port") == 0)
            udp_port = std::atoi(argv[i + 1]);
        else
            return fail("unknown option");
    }

    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(udp_port));
    if (inet_pton(AF_INET, host.c_str(), &addr.sin_addr) != 1) return fail("host is not an IPv4 address");
    if ((ntohl(addr.sin_addr.s_addr) >> 24) != 127) return fail("host is not a loopback address");

    const int udp = socket(AF_INET, SOCK_DGRAM, 0);
    if (udp < 0 || bind(udp, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return fail("cannot bind");
    socklen_t len = sizeof addr;
    getsockname(udp, reinterpret_cast<sockaddr*>(&addr), &len);

    struct sigaction sa {};
    sa.sa_handler = on_term;  // no SA_RESTART: recv returns so the loop can end
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);

    std::printf("fake-controller pid %d udp-port %d\n", static_cast<int>(getpid()), ntohs(addr.sin_port));
    std::fflush(stdout);

    char buf[65536];
    while (!g_stop) {
        const ssize_t n = recv(udp, buf, sizeof buf, 0);
        if (n < 0) continue;
        std::string line = "udp ";
        for (ssize_t i = 0; i < n; ++i) {
            if (buf[i] == '\n')
                line += "\\n";
            else
                line += buf[i];
        }
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }
    close(udp);
    return 0;
}
