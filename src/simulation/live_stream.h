#pragma once
// The live-stream datagram: the simulated levels of one tick for the controller.

#include <optional>
#include <string>
#include <vector>

namespace korvelt {

// {"cmd": "live_stream", "ch": [a, b, c, d, e]}: the first five levels in percent scaled to
// 10-bit PWM (level / 100 x 1023, halves to even, unclamped); missing channels are 0.
// None when a level has no whole-number form (NaN, infinite), so that nothing is sent.
std::optional<std::string> live_stream_datagram(const std::vector<double>& levels);

}  // namespace korvelt
