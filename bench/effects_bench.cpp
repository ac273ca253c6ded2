// One channel-fade step with its hand-off to the controller link, against the fake
// controller: a step must cost under 250 us, so that a 100-step fade overruns its 5 s by
// under 25 ms (the pacing is a plain pause after each step).
// Run with the loopback settings:
//     set -a; . tests/loopback.env; set +a; build/bench/effects_bench

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "controller/hardware_network_manager.h"
#include "simulation/channel_fades.h"
#include "support/fake_controller.h"
#include "support/linked_effects_host.h"
#include "support/recording_link_host.h"

using namespace korvelt;
using namespace korvelt::testing;
using namespace std::chrono_literals;

namespace {

void BM_FadeStep(benchmark::State& state) {
    FakeController fake("127.0.0.2");
    fake.point_settings_here();
    RecordingLinkHost link;
    link.set_field(fake.host());
    HardwareNetworkManager manager(link);
    LinkedEffectsHost host(manager);
    // The pauses left out: what remains is what each step adds to the fade's length.
    const auto effects = std::make_shared<LiveEffects>(host, [](double) {});
    const ChannelLevels targets = {
        {"Channel 1", 80}, {"Channel 2", 60}, {"Channel 3", 40}, {"Channel 4", 20}, {"Channel 5", 100}};
    constexpr int STEPS = 100;  // a 5 s fade
    for (auto _ : state) {
        _fade_worker(*effects, targets, 5.0);
        state.PauseTiming();
        std::this_thread::sleep_for(200ms);  // the requests of this fade end
        state.ResumeTiming();
    }
    state.counters["step_us"] =
        benchmark::Counter(static_cast<double>(state.iterations() * STEPS), benchmark::Counter::kIsRate |
                                                                                 benchmark::Counter::kInvert);
    effects->detach();
    std::this_thread::sleep_for(1s);
}
BENCHMARK(BM_FadeStep)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
