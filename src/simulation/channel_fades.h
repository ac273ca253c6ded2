#pragma once
// Channel fades: a linear ramp from the levels the last fade ended on to new targets, sent
// to the controller twenty times a second from a worker thread. Fades are neither queued,
// merged nor cancelled: overlapping fades send their levels interleaved.

#include "simulation/live_effects.h"

namespace korvelt {

// The channel keys whose levels reach the controller, in channel order.
extern const char* const LIVE_CHANNEL_KEYS[5];

// int(seconds x 20), at least 1.
long long fade_step_count(double duration_seconds);

// The fade itself, on the calling thread: one live-control request per step, each followed
// by its pause; the state table takes the targets in the last step. A target that has no
// whole-number form (NaN, infinite) ends the fade where it is, with the exception.
void _fade_worker(EffectsOutlet& outlet, const ChannelLevels& targets, double duration_seconds);

}  // namespace korvelt
