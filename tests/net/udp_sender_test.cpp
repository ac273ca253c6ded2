// The addresses the UDP sender refuses, and the controller address from the IP field.

#include <gtest/gtest.h>

#include "net/controller_address.h"
#include "net/udp_sender.h"

using namespace korvelt;

namespace {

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
