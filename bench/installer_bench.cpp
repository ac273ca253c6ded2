// The USB port selector over three ports, with the real lsof asked once per port: from the
// setup's start to the window standing, well under 1 s. And the longest time the window goes
// without answering while the esptool stand-in flashes for 20 s (longest_gap_ms).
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
#include "support/event_loop_gaps.h"
#include "support/tk_fixture.h"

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

// The one image, already in the cache; the catalogue has nothing else to say.
class CachedImage : public FirmwareSource {
public:
    explicit CachedImage(std::filesystem::path folder) : folder_(std::move(folder)) {}
    std::optional<Json> get_online_firmware(const std::string&) override { return Json{{"display_name", "ESP32-S3"}}; }
    std::optional<Json> open_firmware_selector(const Json&) override { return Json{{"file", "fw.bin"}}; }
    std::optional<std::filesystem::path> download_firmware(const Json&, const std::string&) override {
        korvelt::testing::write_file(folder_ / "fw.bin", std::string("\xE9\x03\x02\x20 image"));
        return folder_ / "fw.bin";
    }
    std::filesystem::path cache_folder() const override { return folder_; }

private:
    std::filesystem::path folder_;
};

class NoAnalysis : public BoardAnalyzer {
public:
    Json analyze(const std::string&) override { return Json::object(); }
};

void BM_EventLoopGapDuringAFlash(benchmark::State& state) {
    VantorApp& app = bench_studio("korvelt-installer-bench");
    HeldPorts ports;
    const std::filesystem::path scenario = ports.folder / "esptool";
    std::filesystem::create_directories(scenario);
    korvelt::testing::write_file(scenario / "chip-id.out", "Chip is ESP32-S3 (QFN56) (revision v0.2)\nMAC: 24:0a:c4:12:ab:cd\n");
    korvelt::testing::write_file(scenario / "write_flash.delay", "20");
    korvelt::testing::write_file(scenario / "write_flash.status", "2");  // the run ends after the flash, with no box
    setenv("KORVELT_ESPTOOL", KORVELT_SOURCE_DIR "/tests/peers/esptool_standin.sh", 1);
    unsetenv("KORVELT_ESPTOOL_PYTHON");
    setenv("KORVELT_TEST_ESPTOOL_SCENARIO", scenario.c_str(), 1);
    HardwareInstaller& installer = *app.hardware_installer;
    installer.make_firmware_source = [&](const std::filesystem::path&, const InstallerLog&, const ui::Widget&) {
        return std::make_unique<CachedImage>(ports.folder / "cache");
    };
    installer.make_analyzer = [] { return std::make_unique<NoAnalysis>(); };
    std::filesystem::create_directories(ports.folder / "cache");
    for (auto _ : state) {
        const korvelt::testing::EventLoopGaps gaps;
        installer.execute_installation((ports.folder / "ttyACM0").string());
        state.counters["longest_gap_ms"] = static_cast<double>(gaps.longest().count());
    }
}
BENCHMARK(BM_EventLoopGapDuringAFlash)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
