// One datagram over loopback, and the addresses that send nothing.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <arpa/inet.h>

#include "net/controller_address.h"
#include "net/udp_sender.h"

using namespace korvelt;

namespace {

// A UDP socket on 127.0.0.1 with a free port.
class Receiver {
public:
    Receiver() {
        fd_ = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        timeval t{1, 0};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
    }
    ~Receiver() { close(fd_); }
    int port() const { return port_; }
    std::string receive() {
        char buf[2048];
        const ssize_t n = recv(fd_, buf, sizeof buf, 0);
        return n < 0 ? std::string() : std::string(buf, static_cast<size_t>(n));
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

TEST(UdpSender, SendsThePayloadOnceToANumericAddress) {
    Receiver rx;
    const std::string payload = R"({"cmd": "live_stream", "ch": [0, 256, 512, 767, 1023]})";
    EXPECT_TRUE(net::send_udp_datagram("127.0.0.1", rx.port(), payload, std::chrono::milliseconds(50)));
    EXPECT_EQ(rx.receive(), payload);
}

TEST(UdpSender, NamesAndMalformedAddressesSendNothing) {
    for (const char* address : {"localhost", "not an address", "", "127.0.0.1 ", "127.0.0.256", "::1"})
        EXPECT_FALSE(net::send_udp_datagram(address, 9, "x", std::chrono::milliseconds(50))) << address;
    EXPECT_FALSE(net::send_udp_datagram("127.0.0.1", 0, "x", std::chrono::milliseconds(50)));
    EXPECT_FALSE(net::send_udp_datagram("127.0.0.1", 70000, "x", std::chrono::milliseconds(50)));
}

TEST(ControllerAddress, TheFieldStrippedElseTheDefaultSetting) {
    const std::string fallback = net::default_controller_ip();  // loopback in every test run
    EXPECT_EQ(net::target_ip_from_field("  127.0.0.9 \t"), "127.0.0.9");
    EXPECT_EQ(net::target_ip_from_field("   "), fallback);
    EXPECT_EQ(net::target_ip_from_field(""), fallback);
    EXPECT_EQ(net::target_ip_from_field(std::nullopt), fallback);
}

}  // namespace
