// The firmware selector and the local images' windows on real Tk: what the user sees, picks
// and closes, and the installation's road from the catalogue to a checked image.
#include "support/dialog_driver.h"  // first: gtest before X11

#include "support/event_loop_gaps.h"

#include <chrono>
#include <filesystem>

#include "firmware/firmware_manager.h"
#include "support/fake_firmware_service.h"
#include "support/scoped_env.h"
#include "support/tk_fixture.h"
#include "ui/frame.h"
#include "ui/radio_button.h"
#include "ui/scrollable_frame.h"
#include "util/process.h"
#include "util/json_text.h"
#include "util/random.h"

using namespace korvelt;
using namespace korvelt::testing;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Drives FirmwareManager's windows on a real Tk display and checks the returned choice, the log
// lines and the cache folder. The selector and the picker hold their caller until they close, so a
// test registers a handler with when_box_opens first, and that handler presses buttons or closes
// the window while the call is still waiting. Message boxes do not hold the caller and are looked
// up afterwards. HOME points into a scratch folder, which keeps the firmware cache there, and the
// last tests add a local fake server to follow an image from the catalogue to the cache.
const std::string IMAGE = std::string("\xE9\x05\x02\x20", 4) + "micropython";
const char* CONFIRM = "🚀 Firmware auswählen";
const char* LISTED = "🌐 [FIRMWARE] Loading online firmware database...";

// A null version leaves the key out altogether, which is how the tests get an entry shown as
// "None". The URLs lead to a port where the tests serve nothing, so a test that really downloads
// has to put in a URL of the fake service.
Json firmwares_of(std::initializer_list<std::pair<const char*, const char*>> version_and_file) {
    Json list = Json::array();
    for (const auto& [version, file] : version_and_file) {
        Json fw = {{"file", file}, {"url", "https://127.0.0.1:9/" + std::string(file)}};
        if (version) fw["version"] = version;
        list.push_back(fw);
    }
    return list;
}

// The tests index the result by row, so they rely on descendants() giving the rows in the order
// they are listed.
std::vector<ui::RadioButton> radios(const ui::Widget& win) {
    std::vector<ui::RadioButton> out;
    for (const ui::Widget& w : descendants(win))
        if (w.is<ui::RadioButton>()) out.push_back(w.as<ui::RadioButton>());
    return out;
}

class FirmwareWindowTest : public TkTest {
protected:
    ScratchDir scratch;
    // Declared after `scratch`, whose path it needs, and set before SetUp builds the manager, so
    // the manager works out its folders from the scratch home.
    ScopedEnv home{"HOME", scratch.path().string()};
    std::vector<std::string> lines;
    ui::Widget parent{top};
    std::unique_ptr<FirmwareManager> manager;
    // Written out here rather than asked of the manager, so the tests also pin where the cache
    // lies under HOME.
    fs::path cache = scratch / ".local/share/Korvelt/firmware_cache";

    void SetUp() override {
        TkTest::SetUp();
        manager = std::make_unique<FirmwareManager>(scratch / "program",
                                                    [this](const std::string& l) { lines.push_back(l); }, parent);
        // Drops whatever the manager logged while it was being built, so a test can compare
        // `lines` as a whole.
        lines.clear();
    }
    // Opens the selector over `controller`, lets `act` handle it once it is on the screen.
    std::optional<Json> select(const Json& controller, std::function<void(ui::Toplevel)> act) {
        // The handler's side sets this flag while open_firmware_selector waits, so it must outlive
        // that call. It tells a selector that gave no choice from one that did not open, as both
        // answer nullopt.
        bool seen = false;
        when_box_opens(parent, std::move(act), &seen);
        auto answer = manager->open_firmware_selector(controller);
        EXPECT_TRUE(seen) << "the selector never opened";
        return answer;
    }
    void place_parent(const std::string& geometry) {
        tk::call({"wm", "geometry", top, geometry});
        // Lets Tk deal with the new geometry before returning, so a window that follows the parent
        // has already moved when the caller reads its position.
        tk::call({"update"});
    }
    static void shoot(const std::string& name) {
        tk::call({"update"});
        const std::string file = (fs::path(KORVELT_BINARY_DIR) / name).string();
        // Takes the whole screen with ImageMagick's import, which must be installed.
        EXPECT_EQ(run_process({"import", "-window", "root", file}).exit_code, 0);
    }
};

TEST_F(FirmwareWindowTest, NoWindowWithoutEntries) {
    struct Case {
        Json controller;
        const char* line;
    };
    // A null or empty controller counts as no data. One with other keys but with its firmwares
    // missing, empty or null gets the second message.
    const Case cases[] = {
        {Json(), "❌ [FIRMWARE] No controller data"},
        {Json::object(), "❌ [FIRMWARE] No controller data"},
        {{{"display_name", "S3"}}, "❌ [FIRMWARE] No firmware entries found"},
        {{{"display_name", "S3"}, {"firmwares", Json::array()}}, "❌ [FIRMWARE] No firmware entries found"},
        {{{"display_name", "S3"}, {"firmwares", nullptr}}, "❌ [FIRMWARE] No firmware entries found"},
    };
    for (const Case& c : cases) {
        lines.clear();
        // No handler is registered here, so a selector that did open would leave this call waiting
        // with nobody to close it.
        EXPECT_EQ(manager->open_firmware_selector(c.controller), std::nullopt) << c.controller.dump();
        EXPECT_EQ(lines, std::vector<std::string>{c.line});
        EXPECT_TRUE(find_box(parent).is_null());
    }
}

TEST_F(FirmwareWindowTest, ChoosingTheSecondRowGivesThatEntry) {
    const Json controller = {{"display_name", "ESP32-S3 DevKitC"}, {"recommended", "1.23.0"},
                             {"firmwares", firmwares_of({{"1.23.0", "a.bin"}, {nullptr, "b.bin"}, {"1.20.0", "c.bin"}})}};
    std::vector<std::string> texts, rows;
    bool open_after_empty_confirm = false;
    const auto answer = select(controller, [&](ui::Toplevel win) {
        texts = label_texts(win);
        for (ui::RadioButton& r : radios(win)) {
            rows.push_back(r.cget("text").str());
            // No row may be chosen beforehand, not even the one whose version is the recommended
            // one.
            EXPECT_FALSE(r.selected());
        }
        // Confirming with nothing chosen must warn and leave the window open, so the same window
        // can then take a real choice.
        find_button(win, CONFIRM).invoke();
        open_after_empty_confirm = win.winfo_exists();
        press(radios(win)[1]);
        find_button(win, CONFIRM).invoke();
    });
    // The answer is the whole catalogue entry, URL included, and not just the file name the row
    // shows.
    EXPECT_EQ(answer, controller["firmwares"][1]);
    EXPECT_TRUE(open_after_empty_confirm);
    EXPECT_EQ(texts, (std::vector<std::string>{"VANTOR FIRMWARE SELECTOR\nESP32-S3 DevKitC", "Recommended: 1.23.0"}));
    EXPECT_EQ(rows, (std::vector<std::string>{"1.23.0  - a.bin", "None  - b.bin", "1.20.0  - c.bin"}));
    EXPECT_EQ(lines, (std::vector<std::string>{"📦 [FIRMWARE] Available versions: 3", " - 1.23.0 a.bin", " - None b.bin",
                                               " - 1.20.0 c.bin", "⚠️ [FIRMWARE] No firmware selected",
                                               "⭐ [FIRMWARE] Selected: b.bin"}));
}

TEST_F(FirmwareWindowTest, ADuplicateFileGivesTheFirstAndClosingGivesNone) {
    // Both rows carry the same file name. The user presses the row of version 2.0 and gets the
    // entry of version 1.0, because the choice is resolved by file name and the first match wins.
    const Json controller = {{"firmwares", firmwares_of({{"1.0", "same.bin"}, {"2.0", "same.bin"}})}};
    const auto first = select(controller, [](ui::Toplevel win) {
        press(radios(win)[1]);
        find_button(win, CONFIRM).invoke();
    });
    ASSERT_TRUE(first);
    EXPECT_EQ((*first)["version"], "1.0");

    lines.clear();
    const auto closed = select(controller, [](ui::Toplevel win) {
        // A row is chosen before the window is closed, to show that a choice counts once it has
        // been confirmed and not before.
        press(radios(win)[0]);
        send_wm_delete(win);
    });
    EXPECT_EQ(closed, std::nullopt);
    // Two entries make three lines: the count and one line for each version.
    EXPECT_EQ(lines.size(), 3u) << "nothing logged after the list";
}

TEST_F(FirmwareWindowTest, CentredOverTheParentAndFollowingIt) {
    place_parent("1550x1020+100+50");
    std::string placed, moved, resizable, topmost;
    select({{"firmwares", firmwares_of({{"1.0", "a.bin"}})}}, [&](ui::Toplevel win) {
        // The handler just collects values and the checks follow after select() has returned, by
        // when the window is gone.
        placed = win.geometry();
        resizable = tk::call({"wm", "resizable", win.path()});
        topmost = tk::call({"wm", "attributes", win.path(), "-topmost"});
        place_parent("1500x900+200+80");
        moved = win.geometry();
        win.destroy();
    });
    // Half the spare room is added to the parent's corner: x = 100 + (1550 - 520) / 2 = 615 and y
    // = 50 + (1020 - 500) / 2 = 310.
    EXPECT_EQ(placed, "520x500+615+310");
    // The same sum for the moved and resized parent: x = 200 + (1500 - 520) / 2 = 690 and y = 80 +
    // (900 - 500) / 2 = 280.
    EXPECT_EQ(moved, "520x500+690+280");
    EXPECT_EQ(resizable, "0 0");
    EXPECT_EQ(topmost, "1");
    // The handler stays bound and does nothing now.
    EXPECT_NO_THROW(place_parent("1400x900+10+10"));
}

TEST_F(FirmwareWindowTest, TwelveRowsScrollAndTheButtonStaysInView) {
    Json list = Json::array();
    for (int i = 1; i <= 12; ++i) list.push_back({{"version", "1." + std::to_string(i)}, {"file", "fw" + std::to_string(i) + ".bin"}});
    place_parent("1550x1020+100+50");
    // A chosen row's colour is drawn at random, so a fixed seed makes the run repeatable.
    seed_random(7);
    // The start value means that everything is visible, so the check on view.second fails if no
    // scrollable frame is found.
    std::pair<double, double> view{0, 1};
    int button_bottom = 0, window_bottom = 0;
    bool mapped = false;
    std::string first_colour, first_after_second;
    select({{"display_name", "ESP32-S3"}, {"recommended", "1.23"}, {"firmwares", list}}, [&](ui::Toplevel win) {
        // Sizes and positions are meaningless until Tk has laid the window out.
        tk::call({"update"});
        ui::Button confirm = find_button(win, CONFIRM);
        mapped = tk::call({"winfo", "ismapped", confirm.path()}) == "1";
        button_bottom = confirm.winfo_rooty() + confirm.winfo_height();
        window_bottom = win.winfo_rooty() + win.winfo_height();
        for (const ui::Widget& w : descendants(win))
            if (w.is<ui::ScrollableFrame>()) view = w.as<ui::ScrollableFrame>().yview();
        press(radios(win)[0]);
        // The colour sits on the frame around the radio button, hence master().
        first_colour = radios(win)[0].master().cget("fg_color").str();
        press(radios(win)[1]);
        first_after_second = radios(win)[0].master().cget("fg_color").str();
        win.destroy();
    });
    EXPECT_TRUE(mapped);
    EXPECT_LE(button_bottom, window_bottom);
    EXPECT_LT(view.second, 1.0) << "the rows do not all fit";
    // Any of the six will do: the test pins the set of colours and not which one this seed gives.
    const std::vector<std::string> six = {"#00FFCC", "#00CCFF", "#00CC66", "#AA55FF", "#FF9900", "#0088FF"};
    EXPECT_NE(std::find(six.begin(), six.end(), first_colour), six.end()) << first_colour;
    EXPECT_EQ(first_after_second, first_colour) << "an earlier row keeps its colour";
}

// The DISABLED_ prefix keeps this out of normal runs; GoogleTest runs it with
// --gtest_also_run_disabled_tests. It checks little beyond the capture succeeding, as the pictures
// are meant to be looked at.
TEST_F(FirmwareWindowTest, DISABLED_ScreenshotsOfTheSelectorWithThreeAndTwelveRows) {
    place_parent("1550x1020+100+50");
    Json twelve = Json::array();
    for (int i = 1; i <= 12; ++i) twelve.push_back({{"version", "1." + std::to_string(i)}, {"file", "fw" + std::to_string(i) + ".bin"}});
    const Json three = firmwares_of({{"1.23.0", "ESP32_GENERIC_S3-20240602-v1.23.0.bin"},
                                     {"1.22.2", "ESP32_GENERIC_S3-20240222-v1.22.2.bin"},
                                     {"1.21.0", "ESP32_GENERIC_S3-20231005-v1.21.0.bin"}});
    // `name` is copied into the handler as a string of its own, because a structured binding
    // cannot be captured directly before C++20.
    for (const auto& [list, name] : {std::pair{three, "firmware_selector_3.png"}, std::pair{twelve, "firmware_selector_12.png"}})
        select({{"display_name", "ESP32-S3 DevKitC"}, {"recommended", "1.23.0"}, {"firmwares", list}},
               [name = std::string(name)](ui::Toplevel win) {
                   press(radios(win)[1]);
                   shoot(name);
                   win.destroy();
               });
}

TEST_F(FirmwareWindowTest, TheLocalMessages) {
    // Opens a message box, reads its title and labels and closes it, so that the next find_box
    // cannot meet an old one. If no box came up the result is an empty pair, which matches none of
    // the expected texts.
    const auto message = [&](const std::function<void()>& open) {
        open();
        ui::Toplevel box = find_box(parent);
        std::pair<std::string, std::vector<std::string>> shown;
        if (!box.is_null()) {
            shown = {box.title(), label_texts(box)};
            box.destroy();
        }
        return shown;
    };
    const std::string no_files =
        "No firmware files were found in the local cache.\n\nPlease download a compatible MicroPython .bin firmware file "
        "and place it into the firmware cache folder.";
    const std::string required = "Detected Controller:\n\nESP32-S3 DevKitC\n\nRecommended MicroPython:\n1.23.0\n\n"
                                 "Please download the firmware here:\n\nhttps://127.0.0.1/download\n\n"
                                 "After downloading place the .bin file into:\n\n" + cache.string();

    EXPECT_EQ(message([&] { manager->open_firmware_source_window("esp32s3"); }),
              std::make_pair(std::string("Firmware Manager"),
                             std::vector<std::string>{"No firmware information available for esp32s3."}));
    // Starts with a value that no call returns, so the nullopt checked below must come from
    // select_firmware_file.
    std::optional<fs::path> chosen = fs::path("unset");
    EXPECT_EQ(message([&] { chosen = manager->select_firmware_file("esp32s3"); }),
              std::make_pair(std::string("Firmware Manager"), std::vector<std::string>{no_files}));
    EXPECT_EQ(chosen, std::nullopt);

    fs::create_directories(scratch / "program");
    // Written after the manager was built and had already answered without it, so the manager has
    // to look at the file again when asked. The chips stand at the top level here, not under
    // "controllers" as in the online catalogue.
    write_file(scratch / "program" / "firmware_database.json",
               dump_compact(Json{{"esp32s3", {{"display_name", "ESP32-S3 DevKitC"},
                                              {"recommended_version", "1.23.0"},
                                              {"download_page", "https://127.0.0.1/download"}}},
                                 {"esp32", Json::object()}}));
    EXPECT_EQ(message([&] { manager->open_firmware_source_window("esp32s3"); }),
              std::make_pair(std::string("MicroPython Firmware Required"), std::vector<std::string>{required}));
    lines.clear();
    // With an empty cache and a known chip, the picker's call shows the same download instructions
    // as the source window.
    EXPECT_EQ(message([&] { chosen = manager->select_firmware_file("esp32s3"); }),
              std::make_pair(std::string("MicroPython Firmware Required"), std::vector<std::string>{required}));
    EXPECT_EQ(chosen, std::nullopt);
    EXPECT_EQ(lines, (std::vector<std::string>{"🔍 [FIRMWARE] Scanning local firmware cache...",
                                               "📦 [FIRMWARE] Available firmware files: 0",
                                               "⚠️ [FIRMWARE] No local firmware files found."}));
    // An empty entry counts as no information.
    EXPECT_EQ(message([&] { manager->open_firmware_source_window("esp32"); }).second,
              std::vector<std::string>{"No firmware information available for esp32."});
    // An empty entry has no instructions to show, so the general text about the empty cache
    // appears instead.
    EXPECT_EQ(message([&] { manager->select_firmware_file("esp32"); }).second, std::vector<std::string>{no_files});
}

TEST_F(FirmwareWindowTest, PickingACachedImage) {
    // One image lies in a subfolder, which shows that the cache is searched below its top level.
    fs::create_directories(cache / "older");
    write_file(cache / "a.bin", IMAGE);
    write_file(cache / "older" / "b.bin", IMAGE);
    // The picker labels each button with the full path, so that text is what finds the right one.
    when_box_opens(parent, [&](ui::Toplevel picker) { find_button(picker, (cache / "older" / "b.bin").string()).invoke(); });
    EXPECT_EQ(manager->select_firmware_file("esp32s3"), cache / "older" / "b.bin");
    EXPECT_EQ(lines.back(), "📥 [FIRMWARE] User selected: " + (cache / "older" / "b.bin").string());

    when_box_opens(parent, [](ui::Toplevel picker) { picker.destroy(); });
    EXPECT_EQ(manager->select_firmware_file("esp32s3"), std::nullopt);
    EXPECT_EQ(lines.back(), "⚠️ [FIRMWARE] User cancelled firmware selection.");

    // With images in the cache the server is never asked, not even when nothing is chosen.
    lines.clear();
    when_box_opens(parent, [](ui::Toplevel picker) { picker.destroy(); });
    // No fake service runs in this test, and the two log lines below leave no room for a catalogue
    // request.
    EXPECT_EQ(manager->get_firmware("esp32s3"), std::nullopt);
    EXPECT_EQ(lines, (std::vector<std::string>{"🔍 [FIRMWARE] Searching firmware for esp32s3",
                                               "📦 [FIRMWARE] Local firmware candidates: 2"}));
}

TEST_F(FirmwareWindowTest, ASlowServerKeepsTheWindowAnswering) {
    FakeFirmwareService service(scratch.path());
    const Json entry = {{"display_name", "ESP32-S3"}, {"firmwares", firmwares_of({{"1.22.0", "b.bin"}})}};
    // The catalogue and the image are each held back for 700 ms, so both kinds of request are
    // tried with a waiting server.
    service.stall(CATALOGUE_PATH, dump_document({{"controllers", {{"esp32s3", entry}}}}), 700);
    service.stall("/s3/b.bin", IMAGE, 700);
    // Must exist before the first request, as it measures how long the event loop goes without a
    // turn.
    const EventLoopGaps gaps;
    EXPECT_EQ(manager->get_online_firmware("esp32s3"), entry);
    EXPECT_EQ(manager->download_firmware({{"file", "b.bin"}, {"url", service.url("/s3/b.bin")}}, "esp32s3"),
              cache / "esp32s3" / "b.bin");
    EXPECT_LT(gaps.longest(), EventLoopGaps::LIMIT);
    // Guards the check above, since a probe that hardly ran would report no long gap either. 20
    // ticks in 1.4 s is one every 70 ms.
    EXPECT_GE(gaps.ticks(), 20);  // both waits, 1.4 s at least
    EXPECT_EQ(lines.back(), "✅ [FIRMWARE] Download complete: " + (cache / "esp32s3" / "b.bin").string());
}

TEST_F(FirmwareWindowTest, AnEmptyCacheIsFilledFromTheServer) {
    FakeFirmwareService service(scratch.path());
    service.serve("/s3/b.bin", IMAGE);
    Json list = firmwares_of({{"1.23.0", "a.bin"}, {"1.22.0", "b.bin"}});
    // Just the second row gets an address that answers, so choosing any other row makes the
    // download fail.
    list[1]["url"] = service.url("/s3/b.bin");
    service.catalogue({{"controllers", {{"esp32s3", {{"display_name", "ESP32-S3"}, {"firmwares", list}}}}}});

    // The selector first, then the picker over what came down.
    std::vector<std::string> offered;
    when_box_opens(parent, [&](ui::Toplevel selector) {
        press(radios(selector)[1]);
        find_button(selector, CONFIRM).invoke();
        // Registered after Confirm, when the selector has done its work, so that the handler meets
        // the picker and not the selector.
        when_box_opens(parent, [&](ui::Toplevel picker) {
            for (const ui::Widget& w : descendants(picker))
                if (w.is<ui::Button>()) offered.push_back(w.cget("text").str());
            find_button(picker, (cache / "esp32s3" / "b.bin").string()).invoke();
        });
    });
    EXPECT_EQ(manager->get_firmware("esp32s3"), cache / "esp32s3" / "b.bin");
    // The picker lists what is really in the cache: the one image that came down, not both
    // catalogue entries.
    EXPECT_EQ(offered, std::vector<std::string>{(cache / "esp32s3" / "b.bin").string()});
    EXPECT_EQ(read_file(cache / "esp32s3" / "b.bin"), IMAGE);
    EXPECT_NE(std::find(lines.begin(), lines.end(), LISTED), lines.end());

    // A server that cannot be had leaves the cache as it was.
    fs::remove(cache / "esp32s3" / "b.bin");
    ScopedEnv gone("KORVELT_FIRMWARE_DB_HOST", "127.0.0.6:9");
    lines.clear();
    manager->download_firmware_from_server("esp32s3");
    EXPECT_TRUE(fs::is_empty(cache / "esp32s3"));
    // ASSERT and not EXPECT, because the next line reads lines[1].
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].rfind("❌ [FIRMWARE] Online database failed: ", 0), 0u);

    // A download that fails its check is logged, and nothing stays.
    ScopedEnv back("KORVELT_FIRMWARE_DB_HOST", service.url("").substr(8));
    service.serve("/s3/b.bin", "<html>");
    lines.clear();
    // No picker handler is needed, as this call ends with the download.
    when_box_opens(parent, [&](ui::Toplevel selector) {
        press(radios(selector)[1]);
        find_button(selector, CONFIRM).invoke();
    });
    // download_firmware throws when the check fails; this call catches that and turns it into a
    // log line.
    manager->download_firmware_from_server("esp32s3");
    EXPECT_TRUE(fs::is_empty(cache / "esp32s3"));
    EXPECT_EQ(lines.back().rfind("❌ [FIRMWARE] Download failed: the downloaded image b.bin failed its check", 0), 0u)
        << lines.back();
}

}  // namespace
