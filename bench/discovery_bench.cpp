// The start-up search on loopback, against fake controllers: two boards on the sweep
// (127.0.0.7 and 127.0.0.20), every other host refusing.
// - a whole sweep of 127.0.0.2-254 to the chosen address, which must stay under 50 ms;
// - the search's start to the address written, the 0.2 s pause included: under 300 ms.
// Run with the loopback settings:
//     set -a; . tests/loopback.env; set +a; build/bench/discovery_bench

#include <benchmark/benchmark.h>

#include <chrono>

#include "controller/board_discovery.h"
#include "controller/board_probes.h"
#include "support/fake_controller.h"
#include "support/recording_search_host.h"

using namespace korvelt;
using namespace korvelt::testing;
using namespace std::chrono_literals;

namespace {

struct Boards {
    FakeController main{"127.0.0.2"};  // the default address: never probed
    FakeController low{"127.0.0.7", main.http_port()};
    FakeController high{"127.0.0.20", main.http_port()};
    Boards() { main.point_settings_here(); }
};

Boards& boards() {
    static Boards made;
    return made;
}

void BM_LoopbackSweep(benchmark::State& state) {
    boards();
    const auto plan = plan_sweep(SweepKind::DISCOVERY);
    if (!plan) {
        state.SkipWithError("no sweep under these settings; load tests/loopback.env");
        return;
    }
    for (auto _ : state) {
        const auto hit = lowest_hit<BoardHit>(30, [&](int host) { return identity_probe(*plan, host); });
        if (!hit || hit->ip != "127.0.0.7") state.SkipWithError("the sweep did not choose 127.0.0.7");
    }
}
BENCHMARK(BM_LoopbackSweep)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StartToFieldWritten(benchmark::State& state) {
    boards();
    RecordingSearchHost host;
    const auto reporter = std::make_shared<BoardSearchReporter>(host);
    for (auto _ : state) {
        host.clear();
        start_board_discovery(reporter, std::make_shared<DiscoveryRecord>());
        if (!host.wait_for("found 127.0.0.7", 2s)) state.SkipWithError("the field was not written");
        state.PauseTiming();
        host.wait_for("relabel", 2s);
        state.ResumeTiming();
    }
    reporter->detach();
}
BENCHMARK(BM_StartToFieldWritten)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
