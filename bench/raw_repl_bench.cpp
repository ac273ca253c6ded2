// The board upload's own costs, apart from the pauses that pace a real board: building the
// write command of a 64 KB binary file (well under 2 ms), and copying such a command over a
// pseudo-terminal to the fake MicroPython board until it answers (at least 1 MB/s).
//     build/bench/raw_repl_bench

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "installer/raw_repl.h"
#include "serial/serial_link.h"
#include "support/fake_board.h"

using namespace korvelt;

namespace {

std::string binary_file(size_t size) {
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
}

void BM_FileWriteCommandOf64KB(benchmark::State& state) {
    const std::string content = binary_file(64 * 1024);
    for (auto _ : state) benchmark::DoNotOptimize(raw_repl::file_write_command("main.mpy", content));
}
BENCHMARK(BM_FileWriteCommandOf64KB)->Unit(benchmark::kMicrosecond);

void BM_CopyToTheBoardPeer(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() / ("korvelt-repl-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    {
        testing::FakeBoard board(folder / "ttyACM0");
        board.play_micropython(folder);
        serial::SerialLink link(board.link().string(), {.baud = 115200,
                                                        .read_timeout = std::chrono::milliseconds(3000),
                                                        .write_timeout = std::chrono::milliseconds(5000)});
        link.write("\x03\x01");
        link.read_up_to(64, std::chrono::milliseconds(300));
        const std::string command = raw_repl::file_write_command("main.mpy", binary_file(64 * 1024)) + "\x04";
        for (auto _ : state) {
            link.write(command);
            const std::string reply = link.read_up_to(5, std::chrono::milliseconds(5000));
            if (reply != "OK\x04\x04>") state.SkipWithError("the board did not answer");
        }
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * command.size()));
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_CopyToTheBoardPeer)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

}  // namespace
