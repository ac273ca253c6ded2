// The channel bars and the slot views on the built main window:
// - set_all_brightness, called by every 40 ms playback tick, well under 0.5 ms;
// - switching to a 48-step slot with every view redrawn, under 150 ms;
// - one drag motion on a bar with a step selected, under 5 ms. A rebuild of the step list
//   takes longer than the interval between motions, so it waits for the motions to pause.
// Needs a display and the loopback settings:
//     set -a; . tests/loopback.env; set +a
//     xvfb-run -a -s "-screen 0 1920x1200x24" build/bench/slots_bench

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "bench_studio.h"
#include "slots/channel_bars.h"
#include "slots/step_list.h"

using namespace korvelt;

namespace {

VantorApp& studio() {
    static VantorApp& app = [&]() -> VantorApp& {
        VantorApp& a = bench_studio("korvelt-slots-bench");
        a.project->modes.push_back(full_day());
        return a;
    }();
    return app;
}

void BM_SetAllBrightness(benchmark::State& state) {
    VantorApp& app = studio();
    int level = 0;
    for (auto _ : state) {
        level = (level + 7) % 101;
        app.bars_widget->set_all_brightness({double(level), 100.0 - level, level / 2.0, 30, 80});
        tk::call({"update", "idletasks"});  // the bars drawn on the screen
    }
}
BENCHMARK(BM_SetAllBrightness)->Unit(benchmark::kMicrosecond);

void BM_SwitchToA48StepSlot(benchmark::State& state) {
    VantorApp& app = studio();
    size_t slot = 0;
    for (auto _ : state) {
        slot = 1 - slot;
        app.select_profile(app.project->modes, slot);
        tk::call({"update", "idletasks"});
    }
    app.select_profile(app.project->modes, 0);
}
BENCHMARK(BM_SwitchToA48StepSlot)->Unit(benchmark::kMillisecond);

double process_cpu_ms() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return (use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1e3 + (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e3;
}

// The blocking event loop, as in the studio, for `ms` milliseconds.
void sleep_in_event_loop(int ms) {
    bool over = false;
    tk::after(ms, [&] { over = true; });
    tk::wait_until([&] { return over; });
}

// A second of dragging as the pointer reports it (a motion every 16 ms) with a step selected,
// then the pause in which the step list is rebuilt: the CPU time per motion in the event
// loop, the rebuilds included.
void BM_BarDragMotion(benchmark::State& state) {
    VantorApp& app = studio();
    app.edit_step(app.active_mode->steps[10]);
    constexpr int MOTIONS = 60;
    for (auto _ : state) {
        // What the window costs over the same time without a drag (its own timers).
        const double idle_start = process_cpu_ms();
        sleep_in_event_loop(16 * MOTIONS + 2 * static_cast<int>(ModernStepList::REFRESH_PAUSE.count()));
        const double idle = process_cpu_ms() - idle_start;

        const double start = process_cpu_ms();
        int done = 0;
        for (int i = 0; i < MOTIONS; ++i) {
            tk::after(16 * i, [&app, &done, i] {
                app.bars_widget->_bar_click(1, (i * 13) % 400);
                ++done;
            });
        }
        tk::wait_until([&] { return done == MOTIONS; });
        sleep_in_event_loop(2 * static_cast<int>(ModernStepList::REFRESH_PAUSE.count()));  // the last rebuild
        state.counters["cpu_ms_per_motion"] = (process_cpu_ms() - start - idle) / MOTIONS;
        state.counters["idle_cpu_ms"] = idle;
    }
    app.curve_editor->_sel_step = nullptr;
}
BENCHMARK(BM_BarDragMotion)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

