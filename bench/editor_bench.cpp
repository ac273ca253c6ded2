// Full repaints of the day timeline: a 48-step profile on a 1000-pixel canvas must repaint
// in well under 5 ms (the playback repaints 25 times a second). Needs a display:
//     xvfb-run -a -s "-screen 0 1920x1200x24" build/bench/editor_bench

#include <benchmark/benchmark.h>

#include <memory>

#include "editor/day_schedule_editor.h"
#include "editor/timeline_render.h"
#include "tk/events.h"
#include "tk/interp.h"

using namespace korvelt;

namespace {

ModePtr full_day() {
    auto m = std::make_shared<Mode>("Bench");
    for (int i = 0; i < MAX_STEPS; ++i) {
        const int level = (i * 37) % 101;
        m->steps.push_back(std::make_shared<Step>(i * 30, std::vector<int>{level, 100 - level, level / 2, 30, 80},
                                                  i % 3 != 0));
    }
    return m;
}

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

void BM_FullRedraw(benchmark::State& state) {
    Stage stage;
    for (auto _ : state) stage.editor->redraw(stage.mode);
    state.counters["items"] =
        static_cast<double>(tk::split_list(tk::call({stage.editor->canvas, "find", "all"})).size());
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond);

// The repaint plus Tk drawing it on screen, as the user sees it.
void BM_FullRedrawAndDisplay(benchmark::State& state) {
    Stage stage;
    for (auto _ : state) {
        stage.editor->redraw(stage.mode);
        tk::call({"update", "idletasks"});
    }
}
BENCHMARK(BM_FullRedrawAndDisplay)->Unit(benchmark::kMillisecond);

}  // namespace
