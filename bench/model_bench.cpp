// get_brightness_at runs every 40 ms in the simulation and every 50 ms in the preview.
#include <benchmark/benchmark.h>

#include "model/mode.h"

using namespace korvelt;

namespace {

Mode full_day() {
    Mode mode;
    for (int i = 0; i < MAX_STEPS; ++i) {
        // Inserted out of time order, every third a jump step.
        const long long minute = (i * 17) % MAX_STEPS * 30;
        mode.steps.push_back(std::make_shared<Step>(minute, std::vector<int>{i % 101, (i * 7) % 101, (i * 13) % 101,
                                                                             (i * 29) % 101, (i * 41) % 101},
                                                    i % 3 != 0));
    }
    return mode;
}

void BM_BrightnessAt48Steps(benchmark::State& state) {
    const Mode mode = full_day();
    double t = 0.05;
    for (auto _ : state) {
        benchmark::DoNotOptimize(mode.get_brightness_at(t));
        t += 0.37;  // fractional minutes across the whole day
        if (t >= 1440.0) t -= 1440.0;
    }
}
BENCHMARK(BM_BrightnessAt48Steps);

void BM_SortedSteps48(benchmark::State& state) {
    const Mode mode = full_day();
    for (auto _ : state) benchmark::DoNotOptimize(mode.sorted_steps());
}
BENCHMARK(BM_SortedSteps48);

}  // namespace
