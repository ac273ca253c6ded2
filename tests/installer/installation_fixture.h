#pragma once
// The USB installation on the real main window, with the esptool and lsof stand-ins, a fake
// firmware catalogue and board analysis, and ports named like USB serial devices.

#include "support/dialog_driver.h"  // first: gtest before X11

#include "controller/hardware_network_manager.h"
#include "provisioning/wifi_dialog.h"
#include "support/fake_board.h"

#include <filesystem>
#include <memory>
#include <thread>

#include "app/vantor_app.h"
#include "installer/flash_overlay.h"
#include "installer/hardware_installer.h"
#include "support/pty_ports.h"
#include "support/scoped_env.h"
#include "support/studio_test.h"
#include "support/tk_fixture.h"
#include "tk/events.h"
#include "ui/radio_button.h"

namespace korvelt::testing {

namespace fs = std::filesystem;
using namespace std::chrono_literals;


inline const std::string STANDIN_DIR = std::string(KORVELT_SOURCE_DIR) + "/tests/peers/";
// The runs' pauses at this share of real time: short, yet long enough for a fake board on a
// loaded machine to answer within the 2 s pause after a file (0.3 s here).
inline constexpr double TEST_PACE = 0.15;

// What the fake catalogue answers and what the run asked of it.
struct CatalogueScript {
    fs::path cache;
    std::optional<Json> entry = Json{{"display_name", "ESP32"}, {"firmwares", Json::array({{{"file", "fw.bin"}}})}};
    std::optional<Json> choice = Json{{"file", "ESP32_GENERIC-v1.22.bin"}, {"version", "1.22"}, {"url", "http://127.0.0.1:9/x"}};
    bool download = true;
    std::string image_bytes = "\xE9\x03\x02\x20 image";
    std::function<void()> while_choosing;
    std::vector<std::string> asked_chips;
};

class FakeCatalogue : public FirmwareSource {
public:
    explicit FakeCatalogue(CatalogueScript& script) : s_(script) {}
    std::optional<Json> get_online_firmware(const std::string& chip) override {
        s_.asked_chips.push_back(chip);
        return s_.entry;
    }
    std::optional<Json> open_firmware_selector(const Json&) override {
        if (s_.while_choosing) s_.while_choosing();
        return s_.choice;
    }
    std::optional<fs::path> download_firmware(const Json& firmware, const std::string&) override {
        if (!s_.download) return std::nullopt;
        fs::create_directories(s_.cache);
        const fs::path target = s_.cache / firmware.at("file").get<std::string>();
        write_file(target, s_.image_bytes);
        return target;
    }
    fs::path cache_folder() const override { return s_.cache; }

private:
    CatalogueScript& s_;
};

class FakeAnalyzer : public BoardAnalyzer {
public:
    // `delay`: as long as a slow board keeps the analysis.
    explicit FakeAnalyzer(std::chrono::milliseconds delay = {}) : delay_(delay) {}
    Json analyze(const std::string&) override {
        std::this_thread::sleep_for(delay_);
        return {{"controller", {{"status", "matched"}, {"display_name", "Reef Bar 5"}, {"confidence", 0.875},
                                {"mapping", {{"L1", 12}, {"L2", 13}}}}}};
    }

private:
    std::chrono::milliseconds delay_;
};

class Installation : public StudioTest {
protected:
    void SetUp() override {
        StudioTest::SetUp();
        installer = app->hardware_installer.get();
        installer->pacing = Pacing(TEST_PACE);
        installer->base_dir = scratch.path();
        catalogue.cache = scratch / "cache";
        installer->make_firmware_source = [this](const fs::path&, const InstallerLog&, const ui::Widget&) {
            return std::make_unique<FakeCatalogue>(catalogue);
        };
        installer->make_analyzer = [] { return std::make_unique<FakeAnalyzer>(); };
        set("KORVELT_ESPTOOL", STANDIN_DIR + "esptool_standin.sh");
        set("KORVELT_ESPTOOL_PYTHON", std::nullopt);
        set("KORVELT_TEST_ESPTOOL_LOG", (scratch / "esptool.log").string());
        set("KORVELT_LSOF", STANDIN_DIR + "lsof_standin.sh");
        set("KORVELT_TEST_LSOF_TABLE", (scratch / "lsof.table").string());
        set("HOME", scratch.path().string());  // the Wi-Fi dialog remembers its network there
    }
    void TearDown() override {
        // A run that came through offers the restart a moment later: not in the next test.
        if (installer->success) tk::pump_until([] { return !restart_window().is_null(); }, 5s);
        installer->success = false;
        for (const ui::Widget& c : app->root.winfo_children())
            if (c.is<ui::Toplevel>()) c.as<ui::Toplevel>().destroy();
        installer->pacing = Pacing();
        installer->base_dir = app->BASE_DIR;
        installer->make_firmware_source = firmware_manager_catalogue();
        installer->make_analyzer = hardware_analyzer_factory();
        installer->replace_process = korvelt::replace_process;
        installer->open_wifi_dialog = open_wifi_popup_of;
        installer->repair_mode = false;
        installer->wifi_manager.reset();
        fake_board.reset();
        while (!env.empty()) env.pop_back();  // newest first, so each puts back what it found
    }

    void set(const std::string& name, std::optional<std::string> value) {
        env.push_back(std::make_unique<ScopedEnv>(name, std::move(value)));
    }
    // Ports named like USB serial devices; `held` answers lsof for them ("one", "two").
    PtyPorts& ports(const std::vector<std::string>& names, const std::map<std::string, std::string>& held = {}) {
        pty.emplace(scratch.path(), names);
        std::string table;
        for (const auto& [name, answer] : held) table += (scratch / name).string() + " " + answer + "\n";
        write_file(scratch / "lsof.table", table);
        set("KORVELT_SERIAL_PORTS", pty->setting());
        return *pty;
    }
    // A MicroPython board on "<scratch>/ttyACM0", the only port; the files it is sent land
    // in <scratch>/board.
    FakeBoard& board() {
        fs::create_directories(scratch / "board");
        fake_board.emplace(scratch / "ttyACM0");
        fake_board->play_micropython(scratch / "board");
        write_file(scratch / "lsof.table", "");
        set("KORVELT_SERIAL_PORTS", fake_board->link().string());
        return *fake_board;
    }
    // The pauses the run asks for from now on, at `scale`.
    void pace(double scale) {
        installer->pacing = Pacing(scale);
        installer->pacing.on_pause = [this](double seconds) { pauses.push_back(seconds); };
    }
    // Once the Wi-Fi dialog shows: types the name and pass phrase and confirms, or, with no
    // name, closes the dialog through the window manager. Other windows (the selector) are
    // passed over; it waits as long as a slow machine may take to reach the Wi-Fi step.
    static void answer_wifi_dialog(std::optional<std::string> ssid, const std::string& key, bool* seen = nullptr) {
        when_box_opens(
            app->root,
            [ssid, key, seen](ui::Toplevel dialog) {
                if (dialog.title() != WIFI_DIALOG_TITLE) {
                    answer_wifi_dialog(ssid, key, seen);
                    return;
                }
                if (seen) *seen = true;
                if (!ssid) {
                    send_wm_delete(dialog);
                    return;
                }
                for (const ui::Widget& w : descendants(dialog)) {
                    if (w.is<ui::ComboBox>()) w.as<ui::ComboBox>().set(*ssid);
                    if (w.is<ui::Entry>()) w.as<ui::Entry>().insert("end", key);
                }
                press(find_button(dialog, "⚡ PROVISION & SAVE HARDWARE"));
            },
            nullptr, 3000);
    }
    static ui::Toplevel restart_window() {
        ui::Toplevel found;
        for (const ui::Widget& c : app->root.winfo_children())
            if (c.is<ui::Toplevel>() && c.as<ui::Toplevel>().title() == "⚡ Korvelt // System Link") found = c.as<ui::Toplevel>();
        return found;
    }

    // esptool's runs so far, each as its arguments.
    std::vector<std::vector<std::string>> esptool_runs() const {
        std::vector<std::vector<std::string>> runs;
        if (!fs::exists(scratch / "esptool.log")) return runs;
        std::string text = read_file(scratch / "esptool.log");
        size_t start = 0;
        while (start < text.size()) {
            const size_t end = text.find('\n', start);
            std::vector<std::string> args;
            std::string line = text.substr(start, end - start);
            size_t a = 0;
            for (;;) {
                const size_t tab = line.find('\t', a);
                args.push_back(line.substr(a, tab - a));
                if (tab == std::string::npos) break;
                a = tab + 1;
            }
            runs.push_back(args);
            start = end + 1;
        }
        return runs;
    }

    static ui::Toplevel selector() {
        ui::Toplevel found;
        for (const ui::Widget& c : app->root.winfo_children())
            if (c.is<ui::Toplevel>() && c.as<ui::Toplevel>().title() == "🔌 Vantor Port Selector") found = c.as<ui::Toplevel>();
        return found;
    }
    static std::vector<ui::RadioButton> rows(const ui::Widget& window) {
        std::vector<ui::RadioButton> out;
        for (const ui::Widget& c : descendants(window))
            if (c.is<ui::RadioButton>()) out.push_back(c.as<ui::RadioButton>());
        return out;
    }
    // The row's IDENTIFY (or PORT BELEGT) button and status label, beside its radio button.
    static ui::Button row_button(const ui::RadioButton& radio) {
        for (const ui::Widget& c : radio.master().winfo_children())
            if (c.is<ui::Button>()) return c.as<ui::Button>();
        return {};
    }
    static ui::Label row_status(const ui::RadioButton& radio) {
        for (const ui::Widget& c : radio.master().winfo_children())
            if (c.is<ui::Label>()) return c.as<ui::Label>();
        return {};
    }
    // Runs `action`, which opens a message box, presses its OK and returns its title and texts.
    // The Wi-Fi dialog, which a run may show first, is no message box.
    static std::string answer_box(const std::function<void()>& action, const ui::Widget& owner = app->root) {
        bool answered = false;
        std::string shown;
        std::function<void()> arm = [&] {
            when_box_opens(
                owner,
                [&](ui::Toplevel box) {
                    if (box.title() == WIFI_DIALOG_TITLE) {
                        arm();
                        return;
                    }
                    shown = box.title();
                    for (const std::string& t : label_texts(box)) shown += " | " + t;
                    press(find_button(box, "OK"));
                    answered = true;
                },
                nullptr, 1000);
        };
        arm();
        action();
        tk::pump_until([&] { return answered; }, 8s);
        return shown;
    }
    static bool studio_runs() { return app->root.winfo_exists() && tk::call({"winfo", "ismapped", "."}) == "1"; }

    HardwareInstaller* installer = nullptr;
    ScratchDir scratch;
    CatalogueScript catalogue;
    std::optional<PtyPorts> pty;
    std::optional<FakeBoard> fake_board;
    std::vector<double> pauses;
    std::vector<std::unique_ptr<ScopedEnv>> env;
};

}  // namespace korvelt::testing
