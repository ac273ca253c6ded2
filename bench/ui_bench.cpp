// Widget creation speed: the big panels build hundreds of kit widgets, and the step list
// is rebuilt on every channel-bar drag motion. Run under a display:
//   xvfb-run -a -s "-screen 0 1920x1200x24" build-<name>/bench/ui_bench
#include <benchmark/benchmark.h>

#include "tk/interp.h"
#include "ui/kit.h"

using namespace korvelt;

namespace {

ui::Toplevel& window() {
    static ui::Toplevel* win = [] {
        tk::init();
        auto* w = new ui::Toplevel(ui::Root(), {{"fg_color", "#1a1a2e"}});
        w->geometry("1200x900+0+0");
        tk::call({"update"});
        return w;
    }();
    return *win;
}

// 500 themed buttons created, laid out and drawn, then destroyed with their frame.
void BM_Create500Buttons(benchmark::State& state) {
    ui::Toplevel& win = window();
    for (auto _ : state) {
        ui::Frame holder(win, {{"fg_color", "transparent"}});
        holder.pack({{"fill", "both"}, {"expand", true}});
        for (int i = 0; i < 500; ++i) {
            ui::Button b(holder, {{"text", "💾 Slot " + std::to_string(i)},
                                  {"width", 120},
                                  {"height", 24},
                                  {"font", {"Consolas", 10, "bold"}},
                                  {"command", [] {}}});
            b.grid({{"row", i / 10}, {"column", i % 10}, {"padx", 2}, {"pady", 2}});
        }
        tk::call({"update"});
        holder.destroy();
        tk::call({"update"});
    }
    state.counters["per_widget_us"] =
        benchmark::Counter(500.0 * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Create500Buttons)->Unit(benchmark::kMillisecond);

// The step list: 48 rows of 9 kit widgets in a scrollable frame, rebuilt from scratch.
void BM_RebuildStepList(benchmark::State& state) {
    ui::Toplevel& win = window();
    ui::ScrollableFrame list(win, {{"width", 264}, {"height", 400}});
    list.pack({{"side", "left"}, {"fill", "y"}});
    for (auto _ : state) {
        for (auto& row : list.winfo_children()) row.destroy();
        for (int r = 0; r < 48; ++r) {
            ui::Frame row(list, {{"fg_color", r % 2 ? "#23243A" : "#2A2B44"}, {"height", 28}, {"corner_radius", 4}});
            row.pack({{"fill", "x"}, {"pady", 1}});
            ui::Label time(row, {{"text", "12:00"}, {"font", {"Consolas", 10}}, {"width", 40}});
            time.pack({{"side", "left"}});
            for (int c = 0; c < 5; ++c) {
                ui::Label value(row, {{"text", std::to_string(r * c % 101)}, {"width", 28}, {"font", {"Consolas", 9}}});
                value.pack({{"side", "left"}});
            }
            ui::Button fade(row, {{"text", "〰"}, {"width", 24}, {"height", 20}});
            fade.pack({{"side", "left"}});
            ui::Button del(row, {{"text", "✖"}, {"width", 24}, {"height", 20}, {"fg_color", "#3A1A1A"}});
            del.pack({{"side", "left"}});
        }
        tk::call({"update"});
    }
    state.counters["per_widget_us"] =
        benchmark::Counter(48.0 * 9 * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    list.destroy();
}
BENCHMARK(BM_RebuildStepList)->Unit(benchmark::kMillisecond);

// Restyling a toggle under the pointer, as the hover handlers do on every crossing.
void BM_RestyleButton(benchmark::State& state) {
    ui::Toplevel& win = window();
    ui::Button b(win, {{"text", "OFF"}, {"width", 80}, {"height", 22}});
    b.pack();
    bool on = false;
    for (auto _ : state) {
        on = !on;
        b.configure({{"text", on ? "ON" : "OFF"},
                     {"fg_color", on ? "#00FF66" : "#090A10"},
                     {"border_width", on ? 2 : 1},
                     {"text_color", on ? "#090A10" : "#CCFF00"}});
    }
    b.destroy();
}
BENCHMARK(BM_RestyleButton)->Unit(benchmark::kMicrosecond);

}  // namespace
