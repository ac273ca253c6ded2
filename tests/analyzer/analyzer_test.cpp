// The analyzer's reading of what it is told: esptool's texts, the partition table, the
// firmware markers, the chip families, the WLED documents, profile matching and the
// channel mapping. No program runs and nothing goes on the network.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <sstream>

#include "analyzer/analysis_report.h"
#include "analyzer/analyzer_cli.h"
#include "analyzer/chip_identification.h"
#include "analyzer/controller_matching.h"
#include "analyzer/controller_profiles.h"
#include "analyzer/firmware_markers.h"
#include "analyzer/flash_reading.h"
#include "analyzer/hardware_analyzer.h"
#include "analyzer/port_facts.h"
#include "analyzer/pwm_capability.h"
#include "analyzer/wled_probe.h"
#include "support/console_capture.h"
#include "support/cpu_time.h"
#include "support/esptool_scenario.h"
#include "support/scoped_env.h"
#include "support/tk_fixture.h"
#include "util/regex.h"

using namespace korvelt;
using namespace korvelt::analyzer;
using namespace korvelt::testing;
namespace fs = std::filesystem;

namespace {

TEST(AnalyzerFrame, TheTimeoutHasAFloorAndATextMustHoldANumber) {
    ScratchDir scratch;
    const std::string none = (scratch / "none.json").string();
    // Zero, negative numbers and 2.5 are raised to 3.0. NaN lands there too, although it compares
    // false with everything, so the floor must be written such that a failed comparison falls to
    // the 3.0 side.
    const struct {
        double given, kept;
    } numbers[] = {{0, 3.0}, {2.5, 3.0}, {-1, 3.0}, {15, 15.0}, {std::nan(""), 3.0}};
    for (const auto& c : numbers) EXPECT_EQ(HardwareAnalyzer(c.given, none).timeout(), c.kept) << c.given;
    EXPECT_EQ(HardwareAnalyzer(std::string_view("20"), none).timeout(), 20.0);
    // Text may have blanks around it and an exponent: 1e1 is 10. inf is accepted below and stays
    // infinite, while 5s and 1_0 are refused as a whole although a number stands at their start.
    EXPECT_EQ(HardwareAnalyzer(std::string_view(" 1e1 "), none).timeout(), 10.0);
    EXPECT_TRUE(std::isinf(HardwareAnalyzer(std::string_view("inf"), none).timeout()));
    for (const char* bad : {"abc", "", "0x10", "1_0", "5s"})
        EXPECT_THROW(HardwareAnalyzer(std::string_view(bad), none), std::invalid_argument) << bad;
}

TEST(AnalyzerFrame, TheProfilePathIsExpandedAndAMissingFileOnlyLogged) {
    ScratchDir scratch;
    // The ~ in the path is resolved through HOME, so the scratch folder stands in for the user's.
    // A missing file leaves the analyzer usable, with an empty object as its profiles.
    ScopedEnv home("HOME", scratch.path().string());
    std::string console = console_of([&] {
        const HardwareAnalyzer analyzer(15.0, "~/profiles/controller_profiles.json");
        EXPECT_EQ(analyzer.profile_path(), scratch / "profiles/controller_profiles.json");
        EXPECT_FALSE(analyzer.profiles_loaded());
        EXPECT_EQ(analyzer.profiles(), Json::object());
    });
    EXPECT_NE(console.find("⚠️ [HW-ANALYZER] Controller-Profile konnten nicht geladen werden: cannot read"),
              std::string::npos)
        << console;
}

TEST(ProfilesFile, TheProgramFolderComesFirstAndOnlyRegularFilesCount) {
    ScratchDir scratch;
    const fs::path program = scratch / "program", work = scratch / "work";
    fs::create_directories(program / "controller_profiles.json");  // a folder of that name
    fs::create_directories(work);
    EXPECT_EQ(find_profiles_in(program, work), std::nullopt);
    write_file(work / "controller_profiles.json", "{}");
    EXPECT_EQ(find_profiles_in(program, work), work / "controller_profiles.json");
    // remove can take away the folder because it is empty. The link put in its place leads to a
    // regular file and counts as one, and now the program folder wins over the work folder, whose
    // file is still there.
    fs::remove(program / "controller_profiles.json");
    write_file(scratch / "real.json", "{}");
    fs::create_symlink(scratch / "real.json", program / "controller_profiles.json");
    EXPECT_EQ(find_profiles_in(program, work), program / "controller_profiles.json");
}

TEST(ProfilesFile, LoadingTellsWhatWentWrong) {
    ScratchDir scratch;
    // line is compared with the beginning of the console output, so the parser's own wording and
    // the path behind it stay open. The byte 0xFF makes the file unreadable here, whereas
    // query_json replaces it in a board's answer. An empty object counts as loaded, even though it
    // holds no controllers.
    const struct {
        std::string content;
        bool loaded;
        std::string line;
    } cases[] = {
        {"[1, 2]", false,
         "⚠️ [HW-ANALYZER] Controller-Profile konnten nicht geladen werden: controller_profiles.json muss ein Objekt "
         "sein."},
        {"", false, "⚠️ [HW-ANALYZER] Controller-Profile konnten nicht geladen werden: "},
        {"{\"controllers\": ", false, "⚠️ [HW-ANALYZER] Controller-Profile konnten nicht geladen werden: "},
        {"{\"a\": \"\xff\"}", false, "⚠️ [HW-ANALYZER] Controller-Profile konnten nicht geladen werden: "},
        {"{}", true, "📚 [HW-ANALYZER] Controller-Profile geladen: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        const fs::path file = scratch / "controller_profiles.json";
        write_file(file, c.content);
        std::optional<Json> loaded;
        const std::string console = console_of([&] { loaded = load_profiles(file); });
        EXPECT_EQ(loaded.has_value(), c.loaded);
        EXPECT_EQ(console.rfind(c.line, 0), 0u) << console;
    }
}

TEST(ChipIdentification, FirstMatchTriesItsPatternsInOrder) {
    const std::string revisions = "Revision: 1.0\nChip is ESP32 (revision v3.1)\n";
    // In the revisions case the first pattern finds 3.1 in the second line and beats the 1.0 that
    // the other pattern would find in the first. The chip type cases show the rest: letter case is
    // ignored, the captured text is trimmed, and \s+ may run across a line end.
    const struct {
        std::string text;
        std::vector<std::string> patterns;
        std::optional<std::string> found;
    } cases[] = {
        {"anything", {}, std::nullopt},
        {"", {R"(MAC:\s*([0-9A-F:]{17}))"}, std::nullopt},
        // The first pattern wins even where the second one matches earlier.
        {revisions, {R"(revision\s+v([0-9.]+))", R"(Revision:\s*([0-9.]+))"}, "3.1"},
        {"Revision: 1.0\n", {R"(revision\s+v([0-9.]+))", R"(Revision:\s*([0-9.]+))"}, "1.0"},
        {"chip type:   esp32-c3 (QFN32)  \nnext", {R"(Chip type:\s+(.+))"}, "esp32-c3 (QFN32)"},
        {"Chip type:\n  ESP32\n", {R"(Chip type:\s+(.+))"}, "ESP32"},
    };
    for (const auto& c : cases) EXPECT_EQ(first_match(c.text, c.patterns), c.found) << c.text;
}

TEST(ChipIdentification, TheSixFactsFromEsptoolsTexts) {
    const ParsedFacts s3 = parse_identification(std::string(S3_CHIP_ID_TEXT) + "\n", std::string(S3_FLASH_ID_TEXT) + "\n");
    EXPECT_EQ(s3.to_json(), Json({{"chip_name", "ESP32-S3 (QFN56) (revision v0.2)"},
                                  {"revision", "0.2"},
                                  {"mac", "F4:12:FA:01:02:03"},
                                  {"flash_size", "16MB"},
                                  {"flash_manufacturer", "C8"},
                                  {"flash_device", "4018"}}));
    // The message names an ESP32, yet no chip name may be taken from it. The six members stay in
    // the JSON as null, so readers need not test for their presence.
    const ParsedFacts failed =
        parse_identification("\nA fatal error occurred: Failed to connect to ESP32: No serial data received.\n", "\n");
    EXPECT_EQ(failed.to_json(), Json({{"chip_name", nullptr},
                                      {"revision", nullptr},
                                      {"mac", nullptr},
                                      {"flash_size", nullptr},
                                      {"flash_manufacturer", nullptr},
                                      {"flash_device", nullptr}}));
}

TEST(PartitionTable, SlotsAreReadAsTheBoardKeepsThem) {
    const std::string app = partition_slot("app0", 0, 0x10, 65536, 1310720);
    // offset and size are printed with at least six hex digits: 65536 gives 0x010000, while 16 <<
    // 20 needs seven and gives 0x1000000. A label of 16 characters fills its field without a
    // closing NUL, a shorter one ends at its first NUL whatever follows, and a byte that is not
    // UTF-8 becomes U+FFFD.
    const struct {
        const char* name;
        std::string bytes;
        std::vector<Json> entries;
    } cases[] = {
        {"erased first slot", erased_slot() + app,
         {{{"label", "app0"}, {"type", 0}, {"subtype", 16}, {"offset", "0x010000"}, {"size", "0x140000"},
           {"offset_int", 65536}, {"size_int", 1310720}}}},
        {"16-character label", partition_slot("abcdefghijklmnop", 1, 2, 0x9000, 0x5000),
         {{{"label", "abcdefghijklmnop"}, {"type", 1}, {"subtype", 2}, {"offset", "0x009000"}, {"size", "0x005000"},
           {"offset_int", 0x9000}, {"size_int", 0x5000}}}},
        {"bytes after the NUL", partition_slot(std::string("app0\0xyz", 8), 0, 0, 0x10000, 16 << 20),
         {{{"label", "app0"}, {"type", 0}, {"subtype", 0}, {"offset", "0x010000"}, {"size", "0x1000000"},
           {"offset_int", 0x10000}, {"size_int", 16 << 20}}}},
        {"a byte above 0x7F", partition_slot("ap\xE9p", 0, 0, 0, 0),
         {{{"label", "ap\xEF\xBF\xBDp"}, {"type", 0}, {"subtype", 0}, {"offset", "0x000000"}, {"size", "0x000000"},
           {"offset_int", 0}, {"size_int", 0}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<PartitionEntry> found = parse_partition_table(c.bytes);
        // Stops the test on a wrong count, because the loop below indexes both lists by it.
        ASSERT_EQ(found.size(), c.entries.size());
        for (size_t i = 0; i < found.size(); ++i) EXPECT_EQ(found[i].to_json(), c.entries[i]);
    }
    // 100 bytes hold three whole slots; nothing past 3072 bytes is read.
    EXPECT_EQ(parse_partition_table((app + app + app + app).substr(0, 100)).size(), 3u);
    // 100 slots of 32 bytes are 3200 bytes; 3072 / 32 leaves 96 of them.
    std::string full;
    for (int i = 0; i < 100; ++i) full += app;
    EXPECT_EQ(parse_partition_table(full).size(), 96u);
}

TEST(FirmwareMarkers, TheFamiliesAndTheirPrecedence) {
    // The first image has markers of two families: WLED wins the name, and both stay in markers.
    // Letter case counts, so wled finds nothing. In the last image hardware_effects comes first,
    // but the list starts with Korvelt: it follows the order of the search, not of the image.
    const struct {
        std::string image;
        Json markers;
        Json name;
    } cases[] = {
        {"..WLED..preset_manager..", {{"wled", {"WLED"}}, {"korvelt", {"preset_manager"}}}, "WLED"},
        {"..esphome..", {{"esphome", {"esphome"}}}, "ESPHome"},
        {"..wled..", Json::object(), nullptr},
        {"hardware_effects..Korvelt", {{"korvelt", {"Korvelt", "hardware_effects"}}}, "Korvelt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.image);
        const FirmwareDetection d =
            detect_firmware({PartitionEntry{"app0", 0, 0, 65536, 4096}},
                            [&](std::uint64_t, std::uint64_t) { return std::optional<std::string>(c.image); });
        const Json json = d.to_json();
        EXPECT_EQ(json["markers"], c.markers);
        EXPECT_EQ(json["name"], c.name);
        EXPECT_EQ(json["status"], c.name.is_null() ? "unknown" : "detected");
    }
}

TEST(FirmwareMarkers, OnlyTheFirstApp0IsReadAndAtMost256KiB) {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> reads;
    // Builds a reader that logs its requests. bytes is captured by copy, since the returned
    // function is used after this call has ended; reads is captured by reference, so the readers
    // share one log.
    const auto reader = [&](std::optional<std::string> bytes) {
        return [&reads, bytes](std::uint64_t offset, std::uint64_t size) {
            reads.emplace_back(offset, size);
            return bytes;
        };
    };
    // markers is an empty list when nothing was read, but an empty object when an image was read
    // and held no marker, as in the test above. status is unknown in both cases, so this is the
    // member that tells them apart.
    const Json nothing_read = {{"status", "unknown"}, {"name", nullptr}, {"version", nullptr},
                               {"markers", Json::array()}, {"source", "flash"}};
    EXPECT_EQ(detect_firmware({}, reader("WLED")).to_json(), nothing_read);
    EXPECT_TRUE(reads.empty());
    // No partition is labelled app0, so there is no read: factory is not taken as a substitute.
    EXPECT_EQ(detect_firmware({{"app1", 0, 0, 1, 2}, {"factory", 0, 0, 3, 4}}, reader("WLED")).to_json(), nothing_read);
    // App0 matches despite its capital and comes first, so the entry with 9 and 9 is not tried
    // even though the read fails. Its 1310720 bytes are cut to 262144, which is 256 KiB.
    EXPECT_EQ(detect_firmware({{"App0", 0, 0, 65536, 1310720}, {"app0", 0, 0, 9, 9}}, reader(std::nullopt)).to_json(),
              nothing_read);
    EXPECT_EQ(detect_firmware({{"app0", 0, 0, 65536, 4096}}, reader("")).to_json(), nothing_read);
    using Read = std::pair<std::uint64_t, std::uint64_t>;
    // Only the last two detections asked for flash. 4096 is under the limit and is requested
    // unchanged.
    EXPECT_EQ(reads, (std::vector<Read>{{65536, 262144}, {65536, 4096}}));
}

TEST(PwmCapability, FamiliesFromChipNames) {
    // Several names in one text are not settled by position: C6 wins where it comes first, S3
    // where it comes second. Plain ESP32 may only be the last resort, because the longer names
    // contain it; ESP32-D0WD-V3 fits none of those and falls through to it.
    const struct {
        std::optional<std::string> chip;
        Json family;
        Json channels;
    } cases[] = {
        {std::nullopt, nullptr, nullptr},
        {"", nullptr, nullptr},
        {"ESP32-S3 (QFN56) (revision v0.2)", "ESP32-S3", 8},
        {"esp32-c3", "ESP32-C3", 6},
        {"ESP32-D0WD-V3", "ESP32", 16},
        {"ESP8266EX", nullptr, nullptr},
        {"ESP32-C6 / ESP32-C3", "ESP32-C6", 6},
        {"ESP32-S2 or ESP32-S3", "ESP32-S3", 8},
        {"ESP32-H2", "ESP32-H2", 6},
    };
    for (const auto& c : cases) {
        const Json pwm = analyze_pwm(c.chip).to_json();
        SCOPED_TRACE(pwm.dump());
        EXPECT_EQ(pwm["family"], c.family);
        EXPECT_EQ(pwm["ledc_channels"], c.channels);
        EXPECT_EQ(pwm["status"], c.channels.is_null() ? "unknown" : "known");
        // Both flags follow from the channel count being known: the smallest count among the cases
        // is 6, so a known family has at least five channels.
        EXPECT_EQ(pwm["pwm_available"], !c.channels.is_null());
        EXPECT_EQ(pwm["supports_at_least_5_channels"], !c.channels.is_null());
        EXPECT_EQ(pwm["note"], "SoC capability only; not the PCB pinout.");
    }
}

// Starts from the fallback entry, so only the USB ids differ from it; nullopt stands for a port
// without them.
PortEntry usb_port(std::optional<std::string> vid, std::optional<std::string> pid) {
    PortEntry entry = fallback_port_entry("/dev/ttyACM0");
    entry.vid = std::move(vid);
    entry.pid = std::move(pid);
    return entry;
}

TEST(ControllerMatching, VetoesScoresTiesAndExclusions) {
    ParsedFacts s3;
    s3.chip_name = "ESP32-S3 (QFN56) (revision v0.2)";
    s3.revision = "0.2";
    s3.flash_manufacturer = "C8";
    s3.flash_device = "4018";
    const PortEntry board = usb_port("303A", "1001");
    // ids scores 40 for the vendor and 40 for the product, which gives a confidence of 0.8; a
    // fitting mcu adds 20. The profile called all meets six requirements, and its confidence still
    // stops at 1.0.
    const Json ids = {{"usb_vid", "303A"}, {"usb_pid", "1001"}};
    const Json all = {{"usb_vid", "303a"}, {"usb_pid", "1001"}, {"mcu", "esp32-s3"}, {"flash_manufacturer", "c8"},
                      {"flash_device", "4018"}, {"chip_revision", "0.2"}};
    // A requirement that does not fit drops the profile whatever else agrees: the right vendor
    // with product 0002 gives unknown, not 0.4. Letter case is ignored, but a 0x prefix or a
    // trailing blank is not. The mcu needs only to be contained in the chip name, so esp32 fits an
    // S3 board. Two profiles with the same best score give ambiguous and no key.
    const struct {
        const char* name;
        // nullopt stands for profiles that could not be loaded. A document without a controllers
        // object gives profiles_empty, while an empty controllers object gives unknown.
        std::optional<Json> profiles;
        std::string status;
        Json key;
        double confidence;
        std::vector<std::string> reasons;
    } cases[] = {
        {"no file", std::nullopt, "profiles_unavailable", nullptr, 0.0, {}},
        {"no controllers", Json::object(), "profiles_empty", nullptr, 0.0, {}},
        {"controllers a list", Json{{"controllers", Json::array()}}, "profiles_empty", nullptr, 0.0, {}},
        {"no profiles", Json{{"controllers", Json::object()}}, "unknown", nullptr, 0.0, {}},
        {"vid and pid", Json{{"controllers", {{"bar", ids}}}}, "matched", "bar", 0.8, {"usb-vid", "usb-pid"}},
        {"lower-case id", Json{{"controllers", {{"bar", {{"usb_vid", "303a"}}}}}}, "matched", "bar", 0.4, {"usb-vid"}},
        {"0x prefix", Json{{"controllers", {{"bar", {{"usb_vid", "0x303A"}}}}}}, "unknown", nullptr, 0.0, {}},
        {"trailing blank", Json{{"controllers", {{"bar", {{"usb_vid", "303A "}}}}}}, "unknown", nullptr, 0.0, {}},
        {"wrong pid vetoes", Json{{"controllers", {{"bar", {{"usb_vid", "303A"}, {"usb_pid", "0002"}}}}}}, "unknown",
         nullptr, 0.0, {}},
        {"mcu contained", Json{{"controllers", {{"bar", {{"mcu", "esp32"}}}}}}, "matched", "bar", 0.2, {"mcu"}},
        {"other mcu", Json{{"controllers", {{"bar", {{"mcu", "ESP32-C3"}}}}}}, "unknown", nullptr, 0.0, {}},
        {"generic", Json{{"controllers", {{"bar", {{"usb_vid", "303A"}, {"generic", true}}}}}}, "unknown", nullptr,
         0.0, {}},
        {"SoC type", Json{{"controllers", {{"bar", {{"usb_vid", "303A"}, {"controller_type", "SoC"}}}}}}, "unknown",
         nullptr, 0.0, {}},
        {"' mcu' type", Json{{"controllers", {{"bar", {{"usb_vid", "303A"}, {"controller_type", " mcu"}}}}}},
         "matched", "bar", 0.4, {"usb-vid"}},
        {"no requirement", Json{{"controllers", {{"bar", {{"display_name", "Bar"}}}}}}, "unknown", nullptr, 0.0, {}},
        {"tie", Json{{"controllers", {{"a", ids}, {"b", ids}}}}, "ambiguous", nullptr, 0.0, {}},
        {"100 beats 80",
         Json{{"controllers", {{"a", ids}, {"b", {{"usb_vid", "303A"}, {"usb_pid", "1001"}, {"mcu", "S3"}}}}}},
         "matched", "b", 1.0, {"usb-vid", "usb-pid", "mcu"}},
        {"all six", Json{{"controllers", {{"a", all}}}}, "matched", "a", 1.0,
         {"usb-vid", "usb-pid", "mcu", "flash-manufacturer", "flash-device", "chip-revision"}},
        {"hardware block", Json{{"controllers", {{"a", {{"hardware", ids}}}}}}, "matched", "a", 0.8,
         {"usb-vid", "usb-pid"}},
        {"empty own member hides the block",
         Json{{"controllers", {{"a", {{"usb_vid", ""}, {"hardware", {{"usb_vid", "303A"}}}}}}}}, "unknown", nullptr,
         0.0, {}},
        {"dashed member name", Json{{"controllers", {{"a", {{"usb-vid", "303A"}}}}}}, "unknown", nullptr, 0.0, {}},
        {"vid as a number", Json{{"controllers", {{"a", {{"usb_vid", 303}}}}}}, "unknown", nullptr, 0.0, {}},
        {"not an object", Json{{"controllers", {{"a", 5}, {"b", ids}}}}, "matched", "b", 0.8, {"usb-vid", "usb-pid"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Json result = match_controller(c.profiles, s3, board).to_json();
        EXPECT_EQ(result["status"], c.status);
        EXPECT_EQ(result["profile_key"], c.key);
        EXPECT_EQ(result["confidence"].get<double>(), c.confidence);
        EXPECT_EQ(result["match_method"], Json(c.reasons));
    }
}

TEST(ControllerMatching, CandidatesInRankAndDocumentOrder) {
    // p7 meets two requirements and scores 80, the other eleven score 40. Only a tie at the top is
    // ambiguous, so p7 matches. The rest keep the order of the document, p9 before p10, where
    // sorting by name would put p10 after p1; p11 and p12 fall off the list of ten.
    Json controllers = Json::object();
    for (int i = 1; i <= 12; ++i)
        controllers["p" + std::to_string(i)] =
            i == 7 ? Json{{"usb_vid", "303A"}, {"usb_pid", "1001"}, {"display_name", nullptr}} : Json{{"usb_vid", "303A"}};
    const Json result =
        match_controller(Json{{"controllers", controllers}}, ParsedFacts{}, usb_port("303A", "1001")).to_json();
    EXPECT_EQ(result["status"], "matched");
    EXPECT_EQ(result["display_name"], nullptr);  // the profile's own null stands
    ASSERT_EQ(result["candidates"].size(), 10u);
    std::vector<std::string> keys;
    for (const Json& c : result["candidates"]) keys.push_back(c["key"]);
    EXPECT_EQ(keys, (std::vector<std::string>{"p7", "p1", "p2", "p3", "p4", "p5", "p6", "p8", "p9", "p10"}));
    // p1 has no display_name and gets its key instead. A null that the profile states itself, as
    // in p7, is not replaced.
    EXPECT_EQ(result["candidates"][1], Json({{"key", "p1"}, {"display_name", "p1"}, {"score", 40},
                                             {"reasons", {"usb-vid"}}, {"mapping", nullptr}}));
    // A board without USB ids drops every profile that asks for one.
    EXPECT_EQ(match_controller(Json{{"controllers", controllers}}, ParsedFacts{}, usb_port(std::nullopt, std::nullopt))
                  .status,
              "unknown");
}

TEST(ControllerMatching, TheMappingAndTheFolding) {
    // Keys are trimmed and put in capitals, and those starting with L are kept, so LED passes and
    // K3 does not; the value is not checked. When two keys become the same the later one wins, so
    // the l1 pair ends with 2. A mapping outside hardware is ignored, and if no key is left the
    // result is null, not an empty object.
    const struct {
        const char* profile;
        const char* mapping;
    } cases[] = {
        {R"({"hardware": {"channel_mapping": {" l1 ": 5, "L2": 12, "K3": 4}}})", R"({"L1": 5, "L2": 12})"},
        {R"({"hardware": {"channel_mapping": {"K3": 4}}})", "null"},
        {R"({"channel_mapping": {"L1": 5}})", "null"},
        {R"({"hardware": {"channel_mapping": {"LED": "x"}}})", R"({"LED": "x"})"},
        {R"({"hardware": {"channel_mapping": {"l1": 1, "L1 ": 2}}})", R"({"L1": 2})"},
        {R"({"hardware": "none"})", "null"},
    };
    for (const auto& c : cases) EXPECT_EQ(extract_mapping(Json::parse(c.profile)), Json::parse(c.mapping)) << c.profile;
    // normalize turns null into an empty text and a number into its digits, and takes out blanks
    // at the ends and the dash, so ESP32-S3 and esp32s3 compare as equal.
    EXPECT_EQ(normalize(nullptr), "");
    EXPECT_EQ(normalize(303), "303");
    EXPECT_EQ(normalize("ESP32-S3"), "esp32s3");
    EXPECT_EQ(normalize(" L1 "), "l1");
}

// Sets just the two fields the mapping needs; a default WledResult stands for a board that did not
// answer.
WledResult answered_wled(Json pins) {
    WledResult wled;
    wled.reachable = true;
    wled.led_pins = std::move(pins);
    return wled;
}

TEST(ChannelMapping, TheProfileThenTheBoardThenUnknown) {
    const Json profile = {{"L1", 5}, {"L2", 12}};
    // Pins get their channel names by position, counted from L1: 16 becomes L1 and 17 becomes L2.
    // A board without pins gives null, the same as one that did not answer.
    const Json wled = wled_pin_mapping(answered_wled({16, 17}));
    EXPECT_EQ(wled, Json({{"L1", 16}, {"L2", 17}}));
    EXPECT_EQ(wled_pin_mapping(answered_wled(Json::array())), nullptr);
    EXPECT_EQ(wled_pin_mapping(WledResult{}), nullptr);
    // The profile wins as a whole although the board reports other pins; the two are not merged,
    // and source tells which one was used.
    EXPECT_EQ(channel_mapping(profile, wled),
              Json({{"status", "available"}, {"source", "controller_profiles.json"}, {"mapping", profile}}));
    EXPECT_EQ(channel_mapping(nullptr, wled), Json({{"status", "available"}, {"source", "wled_api"}, {"mapping", wled}}));
    EXPECT_EQ(channel_mapping(Json::object(), nullptr),
              Json({{"status", "unknown"}, {"source", nullptr}, {"mapping", nullptr}}));
}

TEST(ChannelMapping, TheComparisonWalksTheChannelsInCharacterOrder) {
    // Channels are walked in text order, so L10 stands between L1 and L2. A channel the board
    // lacks has null in the report and None on the console. Types count: the text 5 and the number
    // 5 differ, though the console prints GPIO5 for both. Without board pins the console stays
    // silent.
    const struct {
        const char* name;
        Json profile, detected;
        std::string status;
        Json differences;
        std::string console;
    } cases[] = {
        {"match", {{"L1", 5}, {"L2", 12}}, {{"L1", 5}, {"L2", 12}}, "match", Json::array(),
         "✅ [HW-ANALYZER] Pin-Mapping stimmt mit dem Controller-Profil überein.\n"},
        {"mismatch", {{"L1", 5}, {"L2", 12}}, {{"L1", 5}, {"L2", 13}}, "mismatch",
         {{{"channel", "L2"}, {"profile_gpio", 12}, {"detected_gpio", 13}}},
         "⚠️ [HW-ANALYZER] Pin-Mapping weicht vom Controller-Profil ab.\n   L2: Profil=GPIO12 Detected=GPIO13\n"},
        {"missing pins", {{"L1", 1}, {"L2", 2}, {"L3", 3}, {"L4", 4}, {"L5", 5}}, {{"L1", 1}, {"L2", 2}, {"L3", 3}},
         "mismatch",
         {{{"channel", "L4"}, {"profile_gpio", 4}, {"detected_gpio", nullptr}},
          {{"channel", "L5"}, {"profile_gpio", 5}, {"detected_gpio", nullptr}}},
         "⚠️ [HW-ANALYZER] Pin-Mapping weicht vom Controller-Profil ab.\n   L4: Profil=GPIO4 Detected=GPIONone\n"
         "   L5: Profil=GPIO5 Detected=GPIONone\n"},
        {"L10 before L2", {{"L1", 1}, {"L2", 2}, {"L10", 10}}, {{"L1", 9}, {"L2", 8}}, "mismatch",
         {{{"channel", "L1"}, {"profile_gpio", 1}, {"detected_gpio", 9}},
          {{"channel", "L10"}, {"profile_gpio", 10}, {"detected_gpio", nullptr}},
          {{"channel", "L2"}, {"profile_gpio", 2}, {"detected_gpio", 8}}},
         "⚠️ [HW-ANALYZER] Pin-Mapping weicht vom Controller-Profil ab.\n   L1: Profil=GPIO1 Detected=GPIO9\n"
         "   L10: Profil=GPIO10 Detected=GPIONone\n   L2: Profil=GPIO2 Detected=GPIO8\n"},
        {"a text is no number", {{"L1", "5"}}, {{"L1", 5}}, "mismatch",
         {{{"channel", "L1"}, {"profile_gpio", "5"}, {"detected_gpio", 5}}},
         "⚠️ [HW-ANALYZER] Pin-Mapping weicht vom Controller-Profil ab.\n   L1: Profil=GPIO5 Detected=GPIO5\n"},
        {"no board pins", {{"L1", 5}}, nullptr, "not_available", Json::array(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json comparison;
        EXPECT_EQ(console_of([&] { comparison = compare_mappings(c.profile, c.detected); }), c.console);
        EXPECT_EQ(comparison, Json({{"status", c.status},
                                    {"profile_mapping", c.profile},
                                    {"detected_mapping", c.detected},
                                    {"differences", c.differences}}));
    }
}

TEST(PortFacts, EntriesFromTheEnumeration) {
    serial::PortInfo usb;
    usb.device = "/dev/ttyACM0";
    usb.description = "USB JTAG/serial debug unit";
    usb.vid = 0x303A;
    usb.pid = 0x1001;
    usb.manufacturer = "Espressif";
    usb.serial_number = "F4:12:FA:01:02:03";
    usb.hwid = "USB VID:PID=303A:1001 SER=F4:12:FA:01:02:03 LOCATION=1-4";
    usb.location = "1-4";
    // Ids are written with four hex digits, so 0x0403 becomes 0403 and keeps its zero. Fields
    // without a value become null, except that the description stays an empty text and hwid reads
    // n/a.
    serial::PortInfo bridge;
    bridge.device = "/dev/ttyUSB0";
    bridge.vid = 0x0403;
    bridge.pid = 0x6001;
    serial::PortInfo plain;
    plain.device = "/dev/ttyS0";
    const struct {
        serial::PortInfo info;
        Json entry;
    } cases[] = {
        {usb,
         {{"device", "/dev/ttyACM0"}, {"description", "USB JTAG/serial debug unit"}, {"manufacturer", "Espressif"},
          {"product", nullptr}, {"serial_number", "F4:12:FA:01:02:03"}, {"vid", "303A"}, {"pid", "1001"},
          {"hwid", "USB VID:PID=303A:1001 SER=F4:12:FA:01:02:03 LOCATION=1-4"}, {"location", "1-4"},
          {"interface", nullptr}}},
        {bridge,
         {{"device", "/dev/ttyUSB0"}, {"description", ""}, {"manufacturer", nullptr}, {"product", nullptr},
          {"serial_number", nullptr}, {"vid", "0403"}, {"pid", "6001"}, {"hwid", "n/a"}, {"location", nullptr},
          {"interface", nullptr}}},
        {plain,
         {{"device", "/dev/ttyS0"}, {"description", ""}, {"manufacturer", nullptr}, {"product", nullptr},
          {"serial_number", nullptr}, {"vid", nullptr}, {"pid", nullptr}, {"hwid", "n/a"}, {"location", nullptr},
          {"interface", nullptr}}},
    };
    for (const auto& c : cases) EXPECT_EQ(port_entry(c.info).to_json(), c.entry);
    // In this entry hwid is null instead of n/a, and the description says Unknown instead of being
    // empty.
    EXPECT_EQ(fallback_port_entry("/dev/typo").to_json(),
              Json({{"device", "/dev/typo"}, {"description", "Unknown"}, {"manufacturer", nullptr},
                    {"product", nullptr}, {"serial_number", nullptr}, {"vid", nullptr}, {"pid", nullptr},
                    {"hwid", nullptr}, {"location", nullptr}, {"interface", nullptr}}));
}

TEST(PortFacts, LsofFieldLines) {
    // The first letter of a line names its field: p the pid, c the command, u the user; f lines
    // are passed over. With two processes the later one overwrites the first, so screen is
    // reported and minicom is not. busy needs a pid with content: the third output has a process
    // name but a bare p, so the port is not busy and the pid is an empty text, not null.
    const struct {
        std::string output;
        Json usage;
    } cases[] = {
        {"p4242\ncminiterm\nu1000\nf3\n", {{"busy", true}, {"process", "miniterm"}, {"pid", "4242"}, {"user", "1000"}}},
        {"p4242\ncminicom\nu1000\nf3\np5151\ncscreen\nu1001\nf5\n",
         {{"busy", true}, {"process", "screen"}, {"pid", "5151"}, {"user", "1001"}}},
        {"p\ncminicom\n", {{"busy", false}, {"process", "minicom"}, {"pid", ""}, {"user", nullptr}}},
        {"", {{"busy", false}, {"process", nullptr}, {"pid", nullptr}, {"user", nullptr}}},
    };
    for (const auto& c : cases) EXPECT_EQ(port_usage_json(serial::parse_lsof_fields(c.output)), c.usage) << c.output;
}

TEST(WledDocuments, TheHardwareProfileAndTheLedPins) {
    // The same pin twice within one bus: the bus keeps the list as it stands, the collected pins
    // hold it once.
    const Json bus = {{"start", 0}, {"len", 30}, {"pin", {2, 2}}, {"order", 0}, {"rev", false}, {"type", 22},
                      {"freq", 0}};
    // Used in two buses, these 30,000 pins expose a search through the pins found so far: the
    // first bus alone would take about 450 million comparisons.
    Json many_pins = Json::array();
    for (int pin = 0; pin < 30000; ++pin) many_pins.push_back(pin);
    // pins collects integers from the lists in order of first appearance: [2, 2] and [4, 2] give
    // 2, 4. Texts, fractions, null and true are skipped; -1 is kept. A pin given as a bare number
    // shows in its bus but not in pins. Bus numbers count places in ins, so the stray 7 makes the
    // bus behind it number 2. A null btn leaves out the profile, yet the pins are still found.
    const struct {
        const char* name;
        Json config;
        Json pins;
        bool profile;
        Json buses;  // null: not compared
    } cases[] = {
        {"repeated pins", {{"hw", {{"led", {{"ins", {bus, {{"pin", {4, 2}}}}}}}}}}, {2, 4}, true,
         {{{"bus", 1}, {"start", 0}, {"length", 30}, {"gpio", {2, 2}}, {"order", 0}, {"reverse", false}, {"type", 22},
           {"frequency", 0}},
          {{"bus", 2}, {"start", nullptr}, {"length", nullptr}, {"gpio", {4, 2}}, {"order", nullptr},
           {"reverse", nullptr}, {"type", nullptr}, {"frequency", nullptr}}}},
        {"a single pin", {{"hw", {{"led", {{"ins", {{{"pin", 5}}}}}}}}}, Json::array(), true,
         {{{"bus", 1}, {"start", nullptr}, {"length", nullptr}, {"gpio", 5}, {"order", nullptr}, {"reverse", nullptr},
           {"type", nullptr}, {"frequency", nullptr}}}},
        {"negative and text pins", {{"hw", {{"led", {{"ins", {{{"pin", {-1, 3, "4", 2.5, nullptr, true}}}}}}}}}},
         {-1, 3}, true, nullptr},
        {"a number before the bus", {{"hw", {{"led", {{"ins", {7, {{"pin", {9}}}}}}}}}}, {9}, true,
         {{{"bus", 2}, {"start", nullptr}, {"length", nullptr}, {"gpio", {9}}, {"order", nullptr},
           {"reverse", nullptr}, {"type", nullptr}, {"frequency", nullptr}}}},
        {"no hw", Json::object(), Json::array(), true, Json::array()},
        {"null buttons", {{"hw", {{"led", {{"ins", {{{"pin", {16}}}}}}}, {"btn", nullptr}}}}, {16}, false, nullptr},
        {"hw not an object", {{"hw", 3}}, Json::array(), false, nullptr},
        {"30,000 distinct pins, twice", {{"hw", {{"led", {{"ins", {{{"pin", many_pins}}, {{"pin", many_pins}}}}}}}}},
         many_pins, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json pins;
        // Measures the CPU time of this thread rather than elapsed time, so other load on the
        // machine hardly affects the limit.
        EXPECT_LT(thread_cpu_time_of([&] { pins = wled_led_pins(c.config); }).count(), 100);
        EXPECT_EQ(pins, c.pins);
        const std::optional<Json> profile = wled_hardware_profile(c.config, "WLED", "FOSS", "esp32");
        ASSERT_EQ(profile.has_value(), c.profile);
        if (profile && !c.buses.is_null()) {
            EXPECT_EQ((*profile)["led"]["buses"], c.buses);
        }
    }
    // A document without hw still gives a profile with null facts and empty lists, unlike an hw of
    // the wrong kind, which gives none.
    const Json empty = *wled_hardware_profile(Json::object(), "WLED", nullptr, "esp32");
    EXPECT_EQ(empty, Json({{"source", "wled_api"},
                           {"controller", {{"brand", "WLED"}, {"product", nullptr}, {"architecture", "esp32"}}},
                           {"led", {{"total", nullptr}, {"maxpwr", nullptr}, {"cct", nullptr}, {"cr", nullptr},
                                    {"ic", nullptr}, {"buses", Json::array()}}},
                           {"buttons", Json::array()},
                           {"i2c", Json::array()}}));
    // Buttons are numbered from 1 like the buses. The i2c pins are taken over as a list with -1
    // left in; a bare 21, as below, gives an empty list, whereas a bare LED pin was kept in its
    // bus.
    const Json with_if = {{"hw", {{"btn", {{"ins", {{{"pin", {0}}, {"type", 2}}}}}}, {"if", {{"i2c-pin", {-1, 21}}}}}}};
    const Json profile = *wled_hardware_profile(with_if, nullptr, nullptr, nullptr);
    EXPECT_EQ(profile["buttons"], Json::array({{{"button", 1}, {"gpio", {0}}, {"type", 2}}}));
    EXPECT_EQ(profile["i2c"], Json({-1, 21}));
    EXPECT_EQ((*wled_hardware_profile({{"hw", {{"if", {{"i2c-pin", 21}}}}}}, nullptr, nullptr, nullptr))["i2c"],
              Json::array());
}

TEST(WledDocuments, CredentialsAreMaskedAtAnyDepth) {
    // Names are matched whole, so pskl keeps its 8 while psk is masked. The type of the value does
    // not matter: the number 7 under token becomes the same three stars. The nw entry lies inside
    // a list, so the walk must go through arrays as well as objects.
    Json config = {{"id", {{"name", "Reef"}}},
                   {"nw", {{"ins", {{{"ssid", "home"}, {"psk", "secret"}}}}}},
                   {"ap", {{"ssid", "WLED-AP"}, {"psk", "wled1234"}, {"pskl", 8}}},
                   {"ota", {{"pwd", "x"}, {"pass", "y"}, {"password", "z"}, {"token", 7}, {"lock", false}}}};
    mask_credentials(config);
    EXPECT_EQ(config, Json({{"id", {{"name", "Reef"}}},
                            {"nw", {{"ins", {{{"ssid", "home"}, {"psk", "***"}}}}}},
                            {"ap", {{"ssid", "WLED-AP"}, {"psk", "***"}, {"pskl", 8}}},
                            {"ota", {{"pwd", "***"}, {"pass", "***"}, {"password", "***"}, {"token", "***"},
                                     {"lock", false}}}}));
}

TEST(AnalyzerCommandLine, APortWithoutDescriptionIsListedAsNotAvailable) {
    // The fallback entry is made to look like an enumerated port without a description. Unknown is
    // printed as given; only the empty description becomes n/a.
    PortEntry bare = fallback_port_entry("/dev/ttyUSB0");
    bare.description = "";
    std::ostringstream out;
    print_port_listing({fallback_port_entry("/dev/ttyACM0"), bare}, out);
    EXPECT_EQ(out.str(),
              "Korvelt Hardware Analyzer\n\nVerwendung:\n  korvelt-analyzer\n  korvelt-analyzer /dev/ttyACM0\n\n"
              "Erkannte serielle Ports:\n  /dev/ttyACM0: Unknown\n  /dev/ttyUSB0: n/a\n");
}

TEST(AnalysisReport, TheTimestampCarriesItsOffset) {
    // The offset depends on the time zone of the machine, so only the shape is checked: whole
    // seconds, then a sign and hours and minutes with a colon between them.
    const std::string stamp = report_timestamp(1766800000);
    EXPECT_TRUE(regex_search(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d$)", stamp)) << stamp;
}

}  // namespace
