// One playback tick on the built main window: a 48-step day on a 1000-pixel editor, clouds
// on, streaming to a loopback receiver. At x256 a tick runs 25 times a second, so it must
// stay well under a millisecond of CPU. Needs a display and the loopback settings:
//     set -a; . tests/loopback.env; set +a
//     xvfb-run -a -s "-screen 0 1920x1200x24" build/bench/playback_bench

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include "app/vantor_app.h"
#include "bench_profiles.h"
#include "bench_studio.h"
#include "editor/day_schedule_editor.h"
#include "sidebars/mode_sidebar.h"
#include "sidebars/right_sidebar.h"
#include "simulation/hardware_effects.h"
#include "slots/channel_bars.h"
#include "tk/events.h"
#include "tk/interp.h"
#include "util/paths.h"

using namespace korvelt;

namespace {


// A UDP socket on 127.0.0.1 that takes the stream and drops it.
int loopback_receiver() {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    setenv("KORVELT_CONTROLLER_UDP_PORT", std::to_string(ntohs(a.sin_port)).c_str(), 1);
    return fd;
}

VantorApp& studio() {
    static VantorApp* app = [] {
        loopback_receiver();
        VantorApp* a = &bench_studio("korvelt-playback-bench");
        a->sidebar->ip_entry.erase(0, "end");
        a->sidebar->ip_entry.insert(0, "127.0.0.1");
        a->right_sidebar->clouds_active = true;
        a->sim_speed = 256;
        return a;
    }();
    return *app;
}

void BM_PlaybackTick(benchmark::State& state) {
    VantorApp& app = studio();
    app.sim_running = true;
    for (auto _ : state) {
        if (app._sim_float > 1400.0) app._sim_float = 0.0;
        app._sim_tick();
        tk::cancel(app.sim_job);
        tk::call({"update", "idletasks"});  // the repaint of the screen that the tick asked for
    }
    app.sim_running = false;
    state.counters["canvas_px"] = app.curve_editor->canvas_size().width;
}
BENCHMARK(BM_PlaybackTick)->Unit(benchmark::kMicrosecond);

double process_cpu_seconds() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
           static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

// The whole day at x256 in the event loop, as the studio plays it: the share of a core the
// process uses while playing, less what it uses idle over the same time.
void BM_DayAtX256(benchmark::State& state) {
    VantorApp& app = studio();
    for (auto _ : state) {
        const auto idle_start = std::chrono::steady_clock::now();
        const double idle_cpu = process_cpu_seconds();
        bool idle_over = false;
        tk::after(1500, [&] { idle_over = true; });
        tk::wait_until([&] { return idle_over; });  // the blocking loop, as in the studio
        const double idle_share = (process_cpu_seconds() - idle_cpu) /
                                  std::chrono::duration<double>(std::chrono::steady_clock::now() - idle_start).count();

        app._sim_float = 0.0;
        app.curve_editor->_sim_x.reset();
        const auto start = std::chrono::steady_clock::now();
        const double cpu = process_cpu_seconds();
        app.toggle_simulation();
        tk::wait_until([&] { return !app.sim_running; });
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double share = (process_cpu_seconds() - cpu) / seconds;
        state.counters["core_pct"] = 100.0 * (share - idle_share);
        state.counters["idle_pct"] = 100.0 * idle_share;
        state.counters["cpu_us_per_tick"] = 1e6 * (share - idle_share) * seconds / 57;
        state.counters["day_s"] = seconds;
    }
}
BENCHMARK(BM_DayAtX256)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_ApplyHardwareEffects(benchmark::State& state) {
    const Json effects = {{"acclimation", {{"enabled", false}}},
                          {"weather", {{"enabled", true}, {"cloud_drift", true}, {"thunderstorm", false}}},
                          {"moon", {{"enabled", true}}},
                          {"algae_guard", {{"enabled", true}}}};
    const std::vector<int> levels{80, 60, 40, 20, 100};
    double minute = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(apply_hardware_effects(levels, effects, "amazon_v1", minute));
        minute = minute < 1439 ? minute + 1 : 0;
    }
}
BENCHMARK(BM_ApplyHardwareEffects)->Unit(benchmark::kNanosecond);

}  // namespace
namespace {
void BM_X_EmptyTimer(benchmark::State& state) {
    studio();
    for (auto _ : state) {
        const double cpu = process_cpu_seconds();
        int n = 0;
        std::function<void()> tick = [&] { if (++n < 57) tk::after(40, tick); };
        tk::after(40, tick);
        tk::wait_until([&] { return n >= 57; });
        state.counters["cpu_us_per_wake"] = 1e6 * (process_cpu_seconds() - cpu) / 57;
    }
}
BENCHMARK(BM_X_EmptyTimer)->Iterations(2)->Unit(benchmark::kMillisecond);
}
