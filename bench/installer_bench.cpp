// The USB port selector over three ports, with the real lsof asked once per port: from the
// setup's start to the window standing, well under 1 s.
// Needs a display and the loopback settings:
//     set -a; . tests/loopback.env; set +a
//     xvfb-run -a -s "-screen 0 1920x1200x24" build/bench/installer_bench

#include <benchmark/benchmark.h>
#include <pty.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "bench_studio.h"
#include "installer/hardware_installer.h"

using namespace korvelt;

namespace {

// Three pseudo-terminals held open behind links named like USB serial ports.
struct HeldPorts {
    HeldPorts() {
        folder = std::filesystem::temp_directory_path() / ("korvelt-ports-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        std::string setting;
        for (int i = 0; i < 3; ++i) {
            int master = -1, slave = -1;
            char name[128] = {};
            if (openpty(&master, &slave, name, nullptr, nullptr) != 0) continue;
            fds.push_back(master);
            fds.push_back(slave);
            const auto link = folder / ("ttyACM" + std::to_string(i));
            std::filesystem::create_symlink(name, link);
            setting += (setting.empty() ? "" : ";") + link.string();
        }
        setenv("KORVELT_SERIAL_PORTS", setting.c_str(), 1);
        setenv("KORVELT_LSOF", "lsof", 1);
    }
    ~HeldPorts() {
        std::filesystem::remove_all(folder);
        for (int fd : fds) close(fd);
    }
    std::filesystem::path folder;
    std::vector<int> fds;
};

void BM_OpenThePortSelector(benchmark::State& state) {
    VantorApp& app = bench_studio("korvelt-installer-bench");
    HeldPorts ports;
    for (auto _ : state) {
        app.hardware_installer->open_port_selection_window();
        tk::call({"update"});
        state.PauseTiming();
        for (const ui::Widget& c : app.root.winfo_children())
            if (c.is<ui::Toplevel>()) c.as<ui::Toplevel>().destroy();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenThePortSelector)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
