// The main window's live displays on the built window:
// - one status ring frame with its redisplay, 60 times a second for the life of the
//   studio: under 0.5 ms; its arithmetic and its painting alone, without the display;
// - one light-mix preview update with its redisplay, 20 times a second per window: under 0.3 ms;
// - the whole window resized between 1550x1020 and 1400x950 and repainted: under 50 ms.
// Needs a display and the loopback settings:
//     set -a; . tests/loopback.env; set +a
//     xvfb-run -a -s "-screen 0 1920x1200x24" build/bench/mainwindow_bench

#include <benchmark/benchmark.h>

#include "bench_studio.h"
#include "mainwindow/glow_indicator.h"
#include "mainwindow/light_preview.h"
#include "mainwindow/ring_paint.h"

using namespace korvelt;

namespace {

VantorApp& studio() {
    static VantorApp& app = bench_studio("korvelt-mainwindow-bench");
    return app;
}

void BM_RingFrame(benchmark::State& state) {
    CyberGlowIndicator& ring = *studio().cyber_ring;
    ring.set_simulation_mode(state.range(0) == 1);
    for (auto _ : state) {
        ring._animate_loop();
        tk::call({"update", "idletasks"});  // the canvas redisplayed
    }
    ring.set_simulation_mode(false);
}
BENCHMARK(BM_RingFrame)->Arg(0)->Arg(1)->ArgName("simulating")->Unit(benchmark::kMicrosecond);

// The frame of an idle ring and its pixels, as each tick computes them.
void BM_RingFrameArithmeticAndPainting(benchmark::State& state) {
    const RingGeometry geometry = ring_geometry(75);
    RingPhases phases;
    RingFrame frame;
    ui::raster::Pixels pixels;
    for (auto _ : state) {
        advance_phases(phases, RingLook::idle, 0.0);
        fill_ring_frame(frame, geometry, phases, false, false);
        paint_ring_frame(frame, 75, ui::Rgb{0x14, 0x14, 0x26}, pixels);
        benchmark::DoNotOptimize(pixels.rgba.data());
    }
}
BENCHMARK(BM_RingFrameArithmeticAndPainting)->Unit(benchmark::kMicrosecond);

// Arg 1: the cursor moves 7 minutes between two updates (every level changes, as while the
// day plays fast); arg 0: it stands still.
void BM_PreviewUpdate(benchmark::State& state) {
    VantorApp& app = studio();
    app.open_light_preview();
    LightPreviewWindow& preview = *app.light_previews.back();
    tk::pump_until([] { return false; }, std::chrono::milliseconds(200));  // mapped and drawn
    double minute = 600;
    for (auto _ : state) {
        if (state.range(0) == 1) minute = minute >= 1440 ? 0 : minute + 7;
        app.curve_editor->_sim_x = app.curve_editor->_tx(minute);
        preview._tick();
        tk::call({"update", "idletasks"});
    }
    preview._close();
}
BENCHMARK(BM_PreviewUpdate)->Arg(0)->Arg(1)->ArgName("moving")->Unit(benchmark::kMicrosecond);

void BM_WindowResizeAndRepaint(benchmark::State& state) {
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        tk::call({"wm", "geometry", ".", wide ? "1550x1020" : "1400x950"});
        tk::call({"update"});
    }
}
BENCHMARK(BM_WindowResizeAndRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
