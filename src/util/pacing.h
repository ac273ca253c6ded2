#pragma once
// How long the USB installation's pauses and time limits last: real time in the studio,
// scaled down in tests so that a hung tool or a five-second wait takes milliseconds.

#include <chrono>
#include <functional>

namespace korvelt {

class Pacing {
public:
    // `scale` multiplies every duration (1: real time).
    explicit Pacing(double scale = 1.0) : scale_(scale) {}

    // Blocks the calling thread for `seconds` (scaled); no events are handled meanwhile.
    void pause(double seconds) const;
    // A time limit of `seconds` (scaled), at least one millisecond.
    std::chrono::milliseconds bound(double seconds) const;

    // Told every pause asked for, in unscaled seconds (tests check the run's pacing with it).
    std::function<void(double seconds)> on_pause;

private:
    double scale_;
};

}  // namespace korvelt
