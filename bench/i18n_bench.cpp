// The language switch on the built main window with the shipped translations: one whole
// switch (file read, both walks, the step list rebuilt) blocks the window, so it must stay
// under 50 ms. The step list's rows are most of it: the switch is timed on a profile of
// eight steps and on a full day of 48.
// Needs a display and the loopback settings:
//     set -a; . tests/loopback.env; set +a
//     xvfb-run -a -s "-screen 0 1920x1200x24" build/bench/i18n_bench

#include <benchmark/benchmark.h>

#include "bench_studio.h"

using namespace korvelt;

namespace {

VantorApp& studio() {
    static VantorApp& app = []() -> VantorApp& {
        VantorApp& made = bench_studio("korvelt-i18n-bench");
        AppPaths paths = app_paths();
        paths.translations_path = std::filesystem::path(KORVELT_RESOURCES_DIR) / "translations.json";
        set_app_paths(paths);
        return made;
    }();
    return app;
}

// Args: the active profile's steps; 0 for English, 1 for German.
void BM_LanguageSwitch(benchmark::State& state) {
    VantorApp& app = studio();
    ModePtr day = full_day();
    day->steps.resize(static_cast<size_t>(state.range(0)));
    app.active_mode = day;
    const char* name = state.range(1) == 0 ? "Englisch" : "Deutsch";
    for (auto _ : state) {
        app.switch_system_language(name);
        tk::call({"update", "idletasks"});  // the new texts and the new step list drawn
    }
}
BENCHMARK(BM_LanguageSwitch)
    ->Args({8, 0})
    ->Args({8, 1})
    ->Args({48, 0})
    ->ArgNames({"steps", "german"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
