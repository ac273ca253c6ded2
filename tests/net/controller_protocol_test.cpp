// The controller protocol: the datagram, the bodies, the URL rule and the reply readers.

#include <gtest/gtest.h>

#include <limits>

#include "net/controller_protocol.h"

using namespace korvelt;
using namespace korvelt::net;

namespace {

TEST(LiveStream, LevelsScaleToTenBitsHalvesToEven) {
    struct Case {
        std::vector<double> levels;
        const char* datagram;
    };
    const Case cases[] = {
        {{0, 25, 50, 75, 100}, R"({"cmd": "live_stream", "ch": [0, 256, 512, 767, 1023]})"},
        {{12, 0, 0, 0, 20}, R"({"cmd": "live_stream", "ch": [123, 0, 0, 0, 205]})"},
        {{100, 80, 10, 5, 40}, R"({"cmd": "live_stream", "ch": [1023, 818, 102, 51, 409]})"},
        {{42.3, 50.05, 0.04, 0.05, 99.95}, R"({"cmd": "live_stream", "ch": [433, 512, 0, 1, 1022]})"},
        {{10, 20, 30}, R"({"cmd": "live_stream", "ch": [102, 205, 307, 0, 0]})"},
        {{1, 2, 3, 4, 5, 6, 7}, R"({"cmd": "live_stream", "ch": [10, 20, 31, 41, 51]})"},
        {{}, R"({"cmd": "live_stream", "ch": [0, 0, 0, 0, 0]})"},
    };
    for (const Case& c : cases) EXPECT_EQ(live_stream_datagram(c.levels), c.datagram);
    EXPECT_EQ(std::string(R"({"cmd": "live_stream", "ch": [0, 256, 512, 767, 1023]})").size(), 54u);
}

TEST(LiveStream, ALevelWithoutAWholeNumberSendsNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(live_stream_datagram({10, nan, 0, 0, 0}));
    EXPECT_FALSE(live_stream_datagram({inf, 0, 0, 0, 0}));
    // Beyond the fifth channel nothing is read.
    EXPECT_TRUE(live_stream_datagram({0, 0, 0, 0, 0, nan}));
}

}  // namespace
