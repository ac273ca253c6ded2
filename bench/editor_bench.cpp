// Repaints of the day timeline: a 48-step profile on a 1000-pixel canvas must repaint in
// well under 5 ms, and a playback repaint (25 a second) well under one. Needs a display:
//     xvfb-run -a -s "-screen 0 1920x1200x24" build/bench/editor_bench

#include <benchmark/benchmark.h>

#include <memory>

#include "bench_profiles.h"
#include "editor/day_schedule_editor.h"
#include "editor/timeline_render.h"
#include "tk/events.h"
#include "tk/interp.h"

using namespace korvelt;

namespace {

struct Stage {
    std::shared_ptr<Project> project = std::make_shared<Project>();
    std::unique_ptr<DayScheduleEditor> editor;
    ModePtr mode = full_day();

    Stage() {
        if (!tk::initialized()) tk::init();
        tk::try_call({"destroy", ".bench"});
        tk::call({"toplevel", ".bench"});
        tk::call({"wm", "geometry", ".bench", "1016x460+0+0"});
        editor = std::make_unique<DayScheduleEditor>(".bench.ed", project);
        tk::call({"pack", editor->path(), "-fill", "both", "-expand", 1});
        tk::pump_until([this] { return editor->canvas_size().width == 1000; }, std::chrono::seconds(5));
        editor->_sel_step = mode->steps[10];
        editor->_sim_x = 500.0;
    }
};

void BM_TimelineItems(benchmark::State& state) {
    const ModePtr m = full_day();
    const auto steps = m->sorted_steps();
    Project p;
    editor::TimelineView v;
    v.width = 1000;
    v.height = 400;
    v.steps = &steps;
    v.ch_names = &p.ch_names;
    v.ch_colors = &p.ch_colors;
    v.sim_x = 500.0;
    for (auto _ : state) benchmark::DoNotOptimize(editor::build_timeline_items(v));
}
BENCHMARK(BM_TimelineItems)->Unit(benchmark::kMicrosecond);

enum class Change { Shape, Cursor };

// Repaints in a loop. Shape: the selection's label comes and goes, so every item is made
// anew. Cursor: only the playback cursor moves, as during playback, so only its items change.
// With `display`, Tk also draws each repaint on screen, as the user sees it.
void repaint_loop(benchmark::State& state, Change change, bool display) {
    Stage stage;
    bool selected = false;
    double x = 100;
    for (auto _ : state) {
        if (change == Change::Shape)
            stage.editor->_sel_step = (selected = !selected) ? stage.mode->steps[10] : nullptr;
        else
            stage.editor->_sim_x = x = x < 900 ? x + 2.5 : 100;
        stage.editor->redraw(stage.mode);
        if (display) tk::call({"update", "idletasks"});
    }
    state.counters["items"] =
        static_cast<double>(tk::split_list(tk::call({stage.editor->canvas, "find", "all"})).size());
}
BENCHMARK_CAPTURE(repaint_loop, full_redraw, Change::Shape, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(repaint_loop, cursor_redraw, Change::Cursor, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(repaint_loop, full_redraw_and_display, Change::Shape, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(repaint_loop, cursor_redraw_and_display, Change::Cursor, true)->Unit(benchmark::kMillisecond);

}  // namespace
