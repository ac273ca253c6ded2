// Every reply, document and registry goes through parse_json; a board or a file decides how
// many members an object has.
#include <benchmark/benchmark.h>

#include <string>

#include "util/json_text.h"

using namespace korvelt;

namespace {

std::string object_text(int members) {
    std::string text = "{";
    for (int i = 0; i < members; ++i) text += (i ? ", \"k" : "\"k") + std::to_string(i) + "\": " + std::to_string(i);
    return text + "}";
}

void BM_ParseObject(benchmark::State& state) {
    const std::string text = object_text(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(parse_json(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseObject)->Arg(4000)->Arg(50000)->Unit(benchmark::kMillisecond);

// A document's usual shape: many small objects.
void BM_ParseSteps(benchmark::State& state) {
    std::string text = "[";
    for (int i = 0; i < 10000; ++i)
        text += (i ? ", {\"minute\": " : "{\"minute\": ") + std::to_string(i) + R"(, "values": [1, 2, 3, 4, 5]})";
    text += "]";
    for (auto _ : state) benchmark::DoNotOptimize(parse_json(text));
}
BENCHMARK(BM_ParseSteps)->Unit(benchmark::kMillisecond);

}  // namespace
