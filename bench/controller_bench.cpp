// The controller link's costs on loopback, against the fake controller:
// - send_live_override on the caller (the channel fade calls it 20 times a second), which
//   must stay under 200 us;
// - the threads a fade keeps alive against a board that never answers (about 16);
// - the /24 sweep's hand-over, which must come in under a second.
// Run with the loopback settings:
//     set -a; . tests/loopback.env; set +a; build/bench/controller_bench

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "controller/hardware_network_manager.h"
#include "support/fake_controller.h"
#include "support/recording_link_host.h"

using namespace korvelt;
using namespace korvelt::testing;
using namespace std::chrono_literals;

namespace {

FakeController& fake() {
    static FakeController controller("127.0.0.2");
    controller.point_settings_here();
    return controller;
}

int live_threads() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
    return 0;
}

void BM_SendLiveOverride(benchmark::State& state) {
    fake().reset();
    RecordingLinkHost host;
    host.set_field(fake().host());
    HardwareNetworkManager manager(host);
    const Json levels = Json::array({10, 20, 30, 40, 50});
    for (auto _ : state) manager.send_live_override(levels);
    std::this_thread::sleep_for(1s);  // let the workers finish before the host goes
}
BENCHMARK(BM_SendLiveOverride)->Iterations(500)->Unit(benchmark::kMicrosecond);

// Three seconds of a fade at 20 calls a second against a board that takes the connection
// and never answers: each worker lives out its 0.8 s.
void BM_FadeAgainstAHangingBoard(benchmark::State& state) {
    fake().reset();
    fake().command("hang /api/live_control");
    RecordingLinkHost host;
    host.set_field(fake().host());
    HardwareNetworkManager manager(host);
    const int base = live_threads();
    int most = 0;
    for (auto _ : state) {
        for (int i = 0; i < 60; ++i) {
            manager.send_live_override(Json::array({i, i, i, i, i}));
            most = std::max(most, live_threads() - base);
            std::this_thread::sleep_for(50ms);
        }
    }
    state.counters["most_live_workers"] = most;
    std::this_thread::sleep_for(1s);
    fake().reset();
}
BENCHMARK(BM_FadeAgainstAHangingBoard)->Iterations(1)->Unit(benchmark::kMillisecond);

// The sweep of 127.0.0.0/24 with the board on 127.0.0.77, up to the posted hand-over.
void BM_SweepHandOver(benchmark::State& state) {
    fake().reset();
    fake().command("reply /api/telemetry 404 {}");
    FakeController board("127.0.0.77", fake().http_port());
    for (auto _ : state) {
        RecordingLinkHost host;
        host.set_field(fake().host());
        HardwareNetworkManager manager(host);
        const auto start = std::chrono::steady_clock::now();
        manager.discover_controller();
        while (!manager.controller_ip()) std::this_thread::sleep_for(1ms);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        std::this_thread::sleep_for(300ms);  // the stragglers end
    }
}
BENCHMARK(BM_SweepHandOver)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
