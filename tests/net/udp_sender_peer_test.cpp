// One datagram over loopback to the fake controller.

#include <gtest/gtest.h>

#include "net/udp_sender.h"
#include "support/fake_controller.h"

using namespace korvelt;

namespace {

TEST(UdpSender, SendsThePayloadOnceToANumericAddress) {
    korvelt::testing::FakeController& fake = korvelt::testing::shared_fake_controller();
    const std::string payload = R"({"cmd": "live_stream", "ch": [0, 256, 512, 767, 1023]})";
    EXPECT_TRUE(net::send_udp_datagram(fake.host(), fake.udp_port(), payload, std::chrono::milliseconds(50)));
    // A successful UDP send does not prove arrival, so the test waits for the datagram first.
    // Comparing with a one-element list then also catches a second copy that has arrived by that
    // time.
    ASSERT_TRUE(fake.wait_for_datagrams(1, std::chrono::seconds(2)));
    EXPECT_EQ(fake.datagrams(), std::vector<std::string>{payload});
}

}  // namespace
