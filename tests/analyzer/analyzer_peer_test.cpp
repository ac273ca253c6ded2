// The analyzer against its peers: the esptool stand-in with scripted scenarios, lsof (the
// real one and a stand-in), pseudo-terminal ports, the WLED stand-in on loopback, and
// korvelt-analyzer run as a child.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "analyzer/chip_identification.h"
#include "analyzer/flash_reading.h"
#include "analyzer/hardware_analyzer.h"
#include "analyzer/port_facts.h"
#include "analyzer/wled_probe.h"
#include "firmware/esptool_launch.h"
#include "support/console_capture.h"
#include "support/esptool_scenario.h"
#include "support/fake_wled.h"
#include "support/pty_ports.h"
#include "support/scoped_env.h"
#include "support/tk_fixture.h"
#include "util/json_text.h"
#include "util/process.h"
#include "util/safe_file.h"

using namespace korvelt;
using namespace korvelt::analyzer;
using namespace korvelt::testing;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const fs::path GOLDEN = fs::path(KORVELT_SOURCE_DIR) / "tests/analyzer/golden";
const std::string STANDIN = std::string(KORVELT_SOURCE_DIR) + "/tests/peers/esptool_standin.sh";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Signal 0 delivers nothing and only asks whether the pid exists. EPERM does not count as gone,
// and a child that has ended but was not waited for still exists here.
bool process_gone(int pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// The working folder belongs to the whole process, so the destructor puts it back even when an
// ASSERT leaves the test early. The new folder must exist, or current_path throws.
class ScopedCwd {
public:
    explicit ScopedCwd(const fs::path& folder) : old_(fs::current_path()) { fs::current_path(folder); }
    ~ScopedCwd() { fs::current_path(old_); }

private:
    fs::path old_;
};

class AnalyzerPeerTest : public ::testing::Test {
protected:
    ScratchDir scratch;
    EsptoolScenario esptool{scratch / "esptool"};
    fs::path tmp = scratch / "tmp";
    ScopedEnv tmpdir{"TMPDIR", tmp.string()};
    ScopedEnv lsof{"KORVELT_LSOF", std::string(KORVELT_SOURCE_DIR) + "/tests/peers/lsof_standin.sh"};
    ScopedEnv lsof_table{"KORVELT_TEST_LSOF_TABLE", (scratch / "lsof.table").string()};
    ScopedEnv wled_host{"KORVELT_WLED_PROBE_HOST", ""};

    // The member only holds the path. TMPDIR already names this folder, so it must exist before a
    // flash read creates its file there.
    void SetUp() override { fs::create_directories(tmp); }

    // Files the analyzer left in the temporary folder.
    std::vector<std::string> leftovers() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(tmp)) names.push_back(e.path().filename().string());
        return names;
    }
    // A recorded call starts with --port and the device, so the subcommand stands at index 2.
    // Calls of one or two words are left out.
    std::vector<std::string> subcommands() const {
        std::vector<std::string> names;
        for (const auto& call : esptool.calls())
            if (call.size() > 2) names.push_back(call[2]);
        return names;
    }
    void s3_board() {
        esptool.answer("chip-id", S3_CHIP_ID_TEXT);
        esptool.answer("flash-id", S3_FLASH_ID_TEXT);
    }
};

TEST_F(AnalyzerPeerTest, TheRunnerLogsTheCommandAndTellsFailuresApart) {
    const HardwareAnalyzer analyzer(3.0, (scratch / "none.json").string());
    CompletedProcess done;
    const std::string console = console_of([&] {
        // The script prints a CR LF pair, then b and the byte 0xFF without a closing newline,
        // writes to stderr and ends with status 2. The extra argument becomes the script's $0 and
        // shows only in the log line, which joins the words with blanks and adds no quotes.
        done = analyzer.run({"sh", "-c", "printf 'a\\r\\nb\\377'; echo oops >&2; exit 2", "two words"});
    });
    EXPECT_TRUE(contains(console, "🧪 [HW-ANALYZER] $ sh -c printf 'a\\r\\nb\\377'; echo oops >&2; exit 2 two words\n"))
        << console;
    EXPECT_EQ(done.returncode, 2);
    // CR LF has become a single newline, and 0xFF, which is not valid UTF-8, the three bytes of
    // U+FFFD.
    EXPECT_EQ(done.stdout_text, "a\nb\xEF\xBF\xBD");
    EXPECT_EQ(done.stderr_text, "oops\n");

    EXPECT_THROW(console_of([&] { analyzer.run({(scratch / "no-such-program").string()}); }), CommandStartError);
    const fs::path pid_file = scratch / "sleeper.pid";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(console_of([&] { analyzer.run({"sh", "-c", "echo $$ > " + pid_file.string() + "; sleep 30"}, 0.3); }),
                 CommandTimeout);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    // True only if the shell was killed and also waited for; a zombie would still answer signal 0.
    EXPECT_TRUE(process_gone(std::stoi(read_file(pid_file))));
}

TEST_F(AnalyzerPeerTest, EsptoolIsFoundFirstThenRunThroughTheInterpreterThenTakenAsGiven) {
    EXPECT_EQ(esptool_found_first().words, std::vector<std::string>{STANDIN});
    ScopedEnv missing("KORVELT_ESPTOOL", "esptool-not-here");
    EXPECT_EQ(esptool_found_first().words, std::vector<std::string>{"esptool-not-here"});
    // KORVELT_ESPTOOL still names the missing program, so this shows that the interpreter is
    // preferred to the name as given. Only the command words are compared here.
    ScopedEnv python("KORVELT_ESPTOOL_PYTHON", "/bin/sh");
    EXPECT_EQ(esptool_found_first().words, (std::vector<std::string>{"/bin/sh", "-m", "esptool"}));
}

TEST_F(AnalyzerPeerTest, ChipIdentificationRunsBothCommandsWhateverTheirStatus) {
    s3_board();
    Identification s3;
    console_of([&] { s3 = analyze_esptool("/dev/ttyACM0", 15.0); });
    EXPECT_TRUE(s3.success);
    EXPECT_EQ(s3.parsed.chip_name, "ESP32-S3 (QFN56) (revision v0.2)");
    EXPECT_EQ(s3.parsed.flash_size, "16MB");
    EXPECT_EQ(s3.chip_id_output, std::string(S3_CHIP_ID_TEXT) + "\n");
    EXPECT_EQ(esptool.calls(), (std::vector<std::vector<std::string>>{{"--port", "/dev/ttyACM0", "chip-id"},
                                                                      {"--port", "/dev/ttyACM0", "flash-id"}}));

    // A chip that does not answer: flash-id still runs, and the facts come from whatever
    // was printed, on either stream.
    esptool.answer("chip-id", "esptool v5.0.0\n",
                   "A fatal error occurred: Failed to connect to ESP32-S3: No serial data received.\n", 2);
    // The facts are on stderr and the answer takes 3.5 s: longer than the 3.0 s passed below,
    // shorter than the floor that applies to it.
    esptool.answer("flash-id", "", "Manufacturer: ef\nDevice: 4016\nDetected flash size: 4MB\n", 0, 3.5);
    Identification failed;
    console_of([&] { failed = analyze_esptool("/dev/ttyACM0", 3.0); });  // 3.5 s fits: the floor is 20 s
    EXPECT_FALSE(failed.success);
    EXPECT_EQ(failed.parsed.chip_name, std::nullopt);
    EXPECT_EQ(failed.parsed.flash_manufacturer, "EF");
    // The report spells the two keys differently, chip-id with a dash and flash_id with an
    // underscore; readers of a report depend on both.
    const Json raw = failed.to_json()["raw"];
    EXPECT_EQ(raw["chip-id"]["returncode"], 2);
    EXPECT_EQ(raw["flash_id"]["returncode"], 0);
    EXPECT_EQ(raw["flash_id"]["stderr"], "Manufacturer: ef\nDevice: 4016\nDetected flash size: 4MB\n");

    ScopedEnv gone("KORVELT_ESPTOOL", (scratch / "no-esptool").string());
    const size_t runs = esptool.calls().size();
    EXPECT_THROW(console_of([&] { analyze_esptool("/dev/ttyACM0", 15.0); }), CommandStartError);
    EXPECT_EQ(esptool.calls().size(), runs);
}

TEST_F(AnalyzerPeerTest, FlashReadsGoThroughATemporaryFileThatIsAlwaysDeleted) {
    // The erased slot stands first, so finding app0 shows that such a slot is skipped and does not
    // end the table.
    const std::string table = erased_slot() + partition_slot("app0", 0, 0x10, 0x10000, 0x140000);
    esptool.flash("0x8000", table);
    esptool.flash("0x10000", "\xE9image bytes");
    std::vector<PartitionEntry> partitions;
    std::optional<std::string> region;
    console_of([&] {
        partitions = read_partition_table("/dev/ttyACM0", 15.0);
        // 65536 and 262144 go in as numbers and reach esptool as 0x10000 and 0x40000. The scripted
        // flash holds only 12 bytes there, and they come back without padding or an error.
        region = read_flash_region("/dev/ttyACM0", 65536, 262144, 15.0);
    });
    ASSERT_EQ(partitions.size(), 1u);
    EXPECT_EQ(partitions[0].label, "app0");
    EXPECT_EQ(region, "\xE9image bytes");
    const auto calls = esptool.calls();
    ASSERT_EQ(calls.size(), 2u);
    // The last word is the temporary file, whose full name is not known beforehand; its folder and
    // prefix are checked below. 0xC00 is 3072 bytes, room for 96 slots of 32 bytes.
    EXPECT_EQ(std::vector<std::string>(calls[0].begin(), calls[0].end() - 1),
              (std::vector<std::string>{"--port", "/dev/ttyACM0", "read-flash", "0x8000", "0xC00"}));
    EXPECT_EQ(calls[1][3], "0x10000");
    EXPECT_EQ(calls[1][4], "0x40000");
    EXPECT_EQ(fs::path(calls[0][5]).parent_path(), tmp);
    EXPECT_EQ(fs::path(calls[0][5]).filename().string().rfind("korvelt_partitions_", 0), 0u);
    EXPECT_EQ(fs::path(calls[1][5]).filename().string().rfind("korvelt_fw_", 0), 0u);
    EXPECT_EQ(fs::path(calls[1][5]).extension(), ".bin");
    EXPECT_TRUE(leftovers().empty());

    // esptool failing is a plain "nothing" without a warning.
    esptool.answer("read-flash", "", "A fatal error occurred: Failed to connect\n", 2);
    std::string console = console_of([&] {
        EXPECT_TRUE(read_partition_table("/dev/ttyACM0", 15.0).empty());
        EXPECT_EQ(read_flash_region("/dev/ttyACM0", 0, 16, 15.0), std::nullopt);
    });
    EXPECT_FALSE(contains(console, "⚠️"));

    // esptool missing: the region read warns and gives nothing, the table read fails.
    ScopedEnv gone("KORVELT_ESPTOOL", (scratch / "no-esptool").string());
    console = console_of([&] { EXPECT_EQ(read_flash_region("/dev/ttyACM0", 0, 16, 15.0), std::nullopt); });
    EXPECT_TRUE(contains(console, "⚠️ [HW-ANALYZER] Flash-Lesen fehlgeschlagen: program not found")) << console;
    EXPECT_THROW(console_of([&] { read_partition_table("/dev/ttyACM0", 15.0); }), CommandStartError);
    EXPECT_TRUE(leftovers().empty());

    // esptool is still missing at this point. That the write error comes out, and not the nullopt
    // of before, shows that the temporary file is created before the program is started.
    ScopedEnv no_tmp("TMPDIR", (scratch / "no-such-folder").string());
    EXPECT_THROW(read_flash_region("/dev/ttyACM0", 0, 16, 15.0), FileWriteError);
}

TEST_F(AnalyzerPeerTest, TheHolderOfAPortFromLsof) {
    PtyPorts ports(scratch.path(), {"ttyACM0", "ttyACM1", "ttyACM2", "ttyACM3"});
    write_file(scratch / "lsof.table",
               ports.path(0) + " two\n" + ports.path(1) + " empty\n" + ports.path(2) + " hang\n");
    serial::PortUsage two, empty, hung, free;
    const auto start = std::chrono::steady_clock::now();
    const std::string console = console_of([&] {
        two = get_port_usage(ports.path(0));
        empty = get_port_usage(ports.path(1));
        hung = get_port_usage(ports.path(2));
        free = get_port_usage(ports.path(3));
    });
    EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);  // the hang was cut at 3 s
    EXPECT_EQ(port_usage_json(two), Json({{"busy", true}, {"process", "screen"}, {"pid", "5151"}, {"user", "1001"}}));
    // The pid is an empty text here, unlike the null of the ports below: only a pid with content
    // makes a port busy.
    EXPECT_FALSE(empty.busy);
    EXPECT_EQ(empty.pid, "");
    // A hung lsof and a port without a table line give the same answer, so "not busy" also covers
    // a port that could not be checked.
    const Json nobody = {{"busy", false}, {"process", nullptr}, {"pid", nullptr}, {"user", nullptr}};
    EXPECT_EQ(port_usage_json(hung), nobody);
    EXPECT_EQ(port_usage_json(free), nobody);
    // -F pcu asks for the fields the parser reads, and -- ends the options, so a name starting
    // with a dash would stay a file name.
    EXPECT_TRUE(contains(console, "🧪 [HW-ANALYZER] $ " + std::string(KORVELT_SOURCE_DIR) +
                                      "/tests/peers/lsof_standin.sh -n -F pcu -- " + ports.path(0)));

    {
        ScopedEnv missing("KORVELT_LSOF", (scratch / "no-lsof").string());
        EXPECT_EQ(console_of([&] { EXPECT_EQ(port_usage_json(get_port_usage(ports.path(0))), nobody); }), "");
    }
    // From here the system's own lsof runs, so the machine needs one installed. The test process
    // holds the pseudo-terminal open through ports, hence its own pid as the holder.
    ScopedEnv real("KORVELT_LSOF", "lsof");
    serial::PortUsage mine;
    console_of([&] { mine = get_port_usage(ports.path(3)); });
    EXPECT_TRUE(mine.busy);
    EXPECT_EQ(mine.pid, std::to_string(getpid()));
}

TEST_F(AnalyzerPeerTest, PortsComeFromTheSharedEnumeration) {
    PtyPorts ports(scratch.path(), {"ttyACM0", "ttyACM1"});
    ScopedEnv listed("KORVELT_SERIAL_PORTS", ports.setting());
    const std::vector<PortEntry> found = get_ports();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[1].device, ports.path(1));
    EXPECT_EQ(found[1].description, "Espressif (test)");
    EXPECT_EQ(found[1].vid, "303A");
    EXPECT_EQ(found[1].pid, "1001");
    EXPECT_EQ(get_port_info(ports.path(1)).device, ports.path(1));
    EXPECT_EQ(get_port_info("/dev/ttyACM9").to_json(), fallback_port_entry("/dev/ttyACM9").to_json());
}

// Adds a loopback board and a replacement for the pause between tries: record notes the seconds
// and returns at once, so retries cost no time and can be counted. It captures this and must not
// outlive the fixture.
class WledProbe : public AnalyzerPeerTest {
protected:
    FakeWled wled;
    std::vector<double> pauses;
    Sleeper record = [this](double seconds) { pauses.push_back(seconds); };
};

TEST_F(WledProbe, TriesFivePausesFourAndAsksForNothingElse) {
    // No answer is scripted yet, so the five tries fail, with a pause between tries but none after
    // the last: four entries. Without an identity the configuration is not asked for.
    const WledResult silent = analyze_wled(wled.host(), 5, 1.0, record);
    EXPECT_FALSE(silent.reachable);
    EXPECT_EQ(wled.count("/json/info"), 5);
    EXPECT_EQ(wled.count("/json/cfg"), 0);
    EXPECT_EQ(pauses, std::vector<double>(4, 1.0));

    // Emptied so that the check below sees only the next calls. Counts of 0 and -3 still mean one
    // try each: 5 + 1 + 1 = 7 requests and no pause.
    pauses.clear();
    analyze_wled(wled.host(), 0, 1.0, record);
    analyze_wled(wled.host(), -3, 1.0, record);
    EXPECT_EQ(wled.count("/json/info"), 7);
    EXPECT_TRUE(pauses.empty());
    // A pause of 0.0 is raised to 0.1. These two tries bring the count to 9, where it stays after
    // the blank host: that one sends the board nothing.
    analyze_wled(wled.host(), 2, 0.0, record);
    EXPECT_EQ(pauses, std::vector<double>{0.1});

    const WledResult blank = analyze_wled("   ", 5, 1.0, record);
    EXPECT_EQ(blank.host, "   ");
    EXPECT_EQ(wled.count("/json/info"), 9);
    const auto request = wled.requests().front();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.user_agent, "Korvelt-HardwareAnalyzer/1.0");
    EXPECT_EQ(request.accept, "application/json");
}

TEST_F(WledProbe, OnlyANonEmptyObjectIsAnAnswer) {
    // A wrong status, broken syntax or another kind of document gives nullopt. Broken text is
    // treated more mildly: the byte 0xFF and the lone surrogate U+DFFF each become U+FFFD and the
    // object still counts.
    const struct {
        std::string body;
        int status;
        std::optional<Json> answer;
    } cases[] = {
        {"{\"brand\": \"WLED\"}", 200, Json{{"brand", "WLED"}}},
        {"[1, 2]", 200, std::nullopt},
        {"{\"brand\": \"WLED\"}", 404, std::nullopt},
        {"not json", 200, std::nullopt},
        {"{\"brand\": \"W\xffLED\"}", 200, Json{{"brand", "W\xEF\xBF\xBDLED"}}},
        {R"({"": "\udfff"})", 200, Json{{"", "\xEF\xBF\xBD"}}},
        {"", 200, std::nullopt},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // A path of its own for each case: answers to one path are served in sequence, so a shared
        // path could mix the cases.
        const std::string path = "/case" + std::to_string(++number);
        wled.answer(path, c.body, c.status);
        EXPECT_EQ(query_json("http://" + wled.host() + path), c.answer);
    }
    EXPECT_EQ(query_json("http://127.0.0.1:1/json/info", 0.5), std::nullopt);

    wled.answer("/json/state", "{\"success\": true}");
    EXPECT_EQ(post_json("http://" + wled.host() + "/json/state", Json{{"on", true}, {"name", "Kö"}}),
              Json({{"success", true}}));
    const auto post = wled.requests().back();
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.content_type, "application/json");
    // The body has a blank after each comma and colon, and the umlaut leaves as an escape, so the
    // bytes sent are plain ASCII.
    EXPECT_EQ(post.body, "{\"on\": true, \"name\": \"K\\u00f6\"}");
}

TEST_F(WledProbe, ASlowBoardIsWaitedForPieceByPieceButATricklingOrHugeAnswerIsCut) {
    // At a 0.4 s wait (the probe's 2 s scaled): each wait 0.4 s, at most 2 s in all.
    const std::string brand = "{\"brand\": \"WLED\", \"name\": \"Reef\"}";
    // Both long documents are valid JSON, so size alone decides: 900 * 1024 is 921,600 filler
    // characters and passes, (1 << 20) + 16 is 1,048,592, just above 1 MiB, and is refused.
    const std::string huge = "{\"brand\": \"" + std::string((1 << 20) + 16, 'x') + "\"}";
    const std::string large = "{\"brand\": \"" + std::string(900 * 1024, 'x') + "\"}";
    // brand has 33 bytes, and (33 + 4) / 5 gives pieces of 7: four of them and a last one of 5.
    // The four gaps of 0.12 s add up to more than one wait of 0.4 s, so this passes only if the
    // wait starts anew with each piece.
    wled.trickle("/pieces", brand, (brand.size() + 4) / 5, 120);  // 0.48 s in five pieces
    // No single gap exceeds the wait here, so only the limit on the total time can end it.
    wled.trickle("/trickle", brand, 1, 100);                      // 4 s, a byte every 0.1 s
    wled.answer("/huge", huge);
    wled.answer("/large", large);
    const struct {
        const char* path;
        bool answered;
        double at_most_seconds;
    } cases[] = {{"/pieces", true, 1.5}, {"/trickle", false, 3.0}, {"/huge", false, 2.0}, {"/large", true, 2.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto start = std::chrono::steady_clock::now();
        const std::optional<Json> answer = query_json("http://" + wled.host() + c.path, 0.4);
        EXPECT_EQ(answer.has_value(), c.answered);
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), c.at_most_seconds);
    }
}

TEST_F(WledProbe, AnEmptyIdentityIsRetriedAndAMissingConfigurationLeavesTheProfileOut) {
    // Answers to a path are served in the order given. The empty object counts as no identity, so
    // the second request gets the real one: two in all.
    wled.answer("/json/info", "{}");
    wled.answer("/json/info", R"({"brand": "WLED", "product": "FOSS", "release": "ESP32", "mac": "f412fa010203",
                                  "arch": "esp32s3", "wifi": {"token": "t0k"}})");
    wled.answer("/json/cfg", "[]");
    const WledResult identity_only = analyze_wled(wled.host(), 3, 1.0, record);
    EXPECT_TRUE(identity_only.reachable);
    EXPECT_EQ(wled.count("/json/info"), 2);
    EXPECT_EQ(wled.count("/json/cfg"), 3);
    const Json result = identity_only.to_json();
    EXPECT_EQ(result["architecture"], "esp32s3");
    EXPECT_EQ(result["source"], "wled_api");
    EXPECT_EQ(result["info"]["wifi"]["token"], "***");
    // Without a configuration these two are null, while led_pins is an empty list that can be
    // walked without a check.
    EXPECT_EQ(result["config"], nullptr);
    EXPECT_EQ(result["hardware_profile"], nullptr);
    EXPECT_EQ(result["led_pins"], Json::array());
}

// A board on the pseudo-terminal that esptool, lsof and the WLED stand-in describe alike.
class FullAnalysis : public WledProbe {
protected:
    PtyPorts ports{scratch.path(), {"ttyACM0"}};
    ScopedEnv listed{"KORVELT_SERIAL_PORTS", ports.setting()};
    ScopedEnv probe{"KORVELT_WLED_PROBE_HOST", wled.host()};
    // In a folder of its own, since the analyzer saves hardware_analysis.json next to the profile
    // file.
    fs::path profiles = scratch / "profiles/controller_profiles.json";

    void SetUp() override {
        WledProbe::SetUp();
        write_file(scratch / "lsof.table", ports.path(0) + " one\n");
        s3_board();
        // An erased slot lies between app0 and spiffs, so spiffs is found only if reading goes on
        // after it.
        esptool.flash("0x8000", partition_slot("nvs", 1, 2, 0x9000, 0x5000) + partition_slot("otadata", 1, 0, 0xE000, 0x2000) +
                                    partition_slot("app0", 0, 0x10, 0x10000, 0x140000) + erased_slot() +
                                    partition_slot("spiffs", 1, 0x82, 0x150000, 0xB0000));
        esptool.flash("0x10000", std::string("\xE9\x06\x02\x2F", 4) + "..Korvelt..preset_manager..");
        wled.answer("/json/info",
                    R"({"ver": "0.14.0", "brand": "WLED", "product": "FOSS", "release": "ESP32-S3", "mac": "f412fa010203",
                        "arch": "esp32s3"})");
        wled.answer("/json/cfg", R"({"hw": {"led": {"total": 60, "maxpwr": 850, "cct": false, "cr": false, "ic": false,
                                        "ins": [{"start": 0, "len": 30, "pin": [16], "order": 0, "rev": false,
                                                 "type": 22, "freq": 0},
                                                {"start": 30, "len": 30, "pin": [17], "order": 0, "rev": true,
                                                 "type": 22, "freq": 0}]},
                                        "btn": {"ins": [{"type": 2, "pin": [0]}]},
                                        "if": {"i2c-pin": [-1, -1]}},
                                 "nw": {"ins": [{"ssid": "reef", "psk": "secret"}]}})");
        fs::create_directories(profiles.parent_path());
        // reef_bar agrees with the board's ids and chip but expects L2 on 18 where the board has
        // 17, so a run meets the mismatch. other_bar shares the vendor id and is ruled out by its
        // product id.
        write_file(profiles, R"({"controllers": {
            "reef_bar": {"display_name": "Reef Bar 5", "usb_vid": "303A", "usb_pid": "1001", "mcu": "ESP32-S3",
                         "hardware": {"channel_mapping": {"L1": 16, "L2": 18}}},
            "other_bar": {"usb_vid": "303A", "usb_pid": "1002"}}})");
    }
    // The report with what differs between runs made fixed.
    std::string masked(Json report) const {
        // report is a copy, so the caller's stays unmasked and can still be compared with the
        // saved file.
        report["timestamp"] = "<timestamp>";
        report["duration_ms"] = 0;
        std::string text = dump_document(report);
        for (const auto& [from, to] : {std::pair{scratch.path().string(), std::string("<scratch>")},
                                       std::pair{wled.host(), std::string("<wled>")}}) {
            // The search starts from the front after each replacement, so it ends only because
            // neither placeholder contains the text it replaces.
            for (size_t at; (at = text.find(from)) != std::string::npos;) text.replace(at, from.size(), to);
        }
        return text;
    }
};

TEST_F(FullAnalysis, AReadOnlyRunWritesAndReturnsTheWholeReport) {
    HardwareAnalyzer analyzer(15.0, profiles.string());
    analyzer.sleep = record;
    Json report;
    const std::string console = console_of([&] { report = analyzer.analyze(ports.path(0)); });

    const fs::path golden = GOLDEN / "analysis_report.json";
    // With this variable set the golden file is rewritten from the present run and the comparison
    // below passes by itself, so the new file has to be read before it is kept.
    if (std::getenv("KORVELT_WRITE_GOLDEN")) write_file(golden, masked(report));
    EXPECT_EQ(masked(report), read_file(golden));
    EXPECT_EQ(parse_json(read_file(profiles.parent_path() / "hardware_analysis.json")), report);
    EXPECT_EQ(subcommands(), (std::vector<std::string>{"chip-id", "flash-id", "read-flash", "read-flash"}));
    EXPECT_TRUE(leftovers().empty());
    EXPECT_TRUE(contains(console, "🧠 [HW-ANALYZER] Starte read-only Analyse auf " + ports.path(0) + "\n"));
    EXPECT_TRUE(contains(console, "💾 [HW-ANALYZER] Analyse gespeichert: " + (profiles.parent_path() / "hardware_analysis.json").string()));
    EXPECT_TRUE(contains(console, "⚠️ [HW-ANALYZER] Pin-Mapping weicht vom Controller-Profil ab.\n"
                                  "   L2: Profil=GPIO18 Detected=GPIO17\n"));
    EXPECT_TRUE(contains(console, "✅ [HW-ANALYZER] Analyse abgeschlossen: pwm5=True, controller=matched, "
                                  "mapping=available\n"))
        << console;
    EXPECT_FALSE(contains(dump_document(report), "secret"));
}

TEST_F(FullAnalysis, FailuresEndTheRunOrOnlyTheSaving) {
    // The report cannot replace what stands at its name: the warning, and the run goes on.
    fs::create_directories(profiles.parent_path() / "hardware_analysis.json/kept");
    HardwareAnalyzer analyzer(15.0, profiles.string());
    analyzer.sleep = record;
    std::string console = console_of([&] { EXPECT_EQ(analyzer.analyze(ports.path(0))["schema_version"], 2); });
    // The sign here is the bare character, without the variation selector that follows it in the
    // other warnings; the search compares bytes, so the difference matters.
    EXPECT_TRUE(contains(console, "⚠ [HW-ANALYZER] Analyse konnte nicht gespeichert werden: cannot write")) << console;
    EXPECT_TRUE(contains(console, "✅ [HW-ANALYZER] Analyse abgeschlossen: "));

    // No profiles anywhere and no WLED answer: the report lands in the working folder.
    fs::create_directories(scratch / "work");
    // The folder changes before bare is constructed, because the profile search and the place of
    // the report both depend on it.
    const ScopedCwd work(scratch / "work");
    ScopedEnv quiet("KORVELT_WLED_PROBE_HOST", "");
    HardwareAnalyzer bare;
    Json report;
    console = console_of([&] { report = bare.analyze(ports.path(0)); });
    EXPECT_EQ(report["profiles"], Json({{"loaded", false}, {"path", nullptr}}));
    EXPECT_EQ(report["controller"]["status"], "profiles_unavailable");
    EXPECT_EQ(report["channel_mapping"], Json({{"status", "unknown"}, {"source", nullptr}, {"mapping", nullptr}}));
    EXPECT_EQ(report["mapping_comparison"]["status"], "not_available");
    EXPECT_TRUE(fs::exists(scratch / "work/hardware_analysis.json"));
    EXPECT_TRUE(contains(console, ", controller=profiles_unavailable, mapping=unknown\n"));

    // esptool cannot be started: the failure passes, with no report and no summary.
    fs::remove(scratch / "work/hardware_analysis.json");
    ScopedEnv gone("KORVELT_ESPTOOL", (scratch / "no-esptool").string());
    console = console_of([&] { EXPECT_THROW(bare.analyze(ports.path(0)), CommandStartError); });
    EXPECT_FALSE(fs::exists(scratch / "work/hardware_analysis.json"));
    EXPECT_FALSE(contains(console, "Analyse abgeschlossen"));
}

// korvelt-analyzer as a new user runs it.
class AnalyzerCommand : public FullAnalysis {
protected:
    // Puts the program's path in front, as run_process takes the whole command. The child works in
    // scratch/work, where a report lands when there is no profile file. create_directories accepts
    // an existing folder, so a test may call this repeatedly.
    ProcessResult run(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), KORVELT_ANALYZER_BINARY);
        fs::create_directories(scratch / "work");
        ProcessOptions options;
        options.cwd = scratch / "work";
        options.timeout = 60s;
        return run_process(arguments, options);
    }
};

TEST_F(AnalyzerCommand, ListsThePortsWithoutOne) {
    const ProcessResult listed = run({});
    EXPECT_EQ(listed.exit_code, 0);
    EXPECT_EQ(listed.out, "Korvelt Hardware Analyzer\n\nVerwendung:\n  korvelt-analyzer\n  korvelt-analyzer /dev/ttyACM0\n\n"
                          "Erkannte serielle Ports:\n  " +
                              ports.path(0) + ": Espressif (test)\n");
    ScopedEnv none("KORVELT_SERIAL_PORTS", ";");
    // An empty argument counts as no port given, so this lists instead of analysing.
    const ProcessResult empty = run({""});
    EXPECT_EQ(empty.exit_code, 0);
    EXPECT_TRUE(contains(empty.out, "Erkannte serielle Ports:\n  Keine seriellen Ports gefunden.\n")) << empty.out;
    const ProcessResult help = run({"--help"});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_TRUE(contains(help.out, "Korvelt read-only ESP32 Hardware Analyzer")) << help.out;
    EXPECT_TRUE(contains(help.out, "Timeout pro Kommando"));
    EXPECT_TRUE(esptool.calls().empty());
}

TEST_F(AnalyzerCommand, ArgumentsItCannotReadEndItBeforeAnyProbe) {
    for (const std::vector<std::string>& wrong :
         {std::vector<std::string>{"--timeout", "abc", ports.path(0)}, {"--bogus", ports.path(0)}, {"--timeout"},
          {ports.path(0), "second"}}) {
        const ProcessResult refused = run(wrong);
        EXPECT_EQ(refused.exit_code, 2) << wrong[0];
        EXPECT_EQ(refused.err.rfind("usage: korvelt-analyzer [-h] [--profiles PROFILES] [--timeout TIMEOUT] [port]\n"
                                    "korvelt-analyzer: error: ",
                                    0),
                  0u)
            << refused.err;
    }
    EXPECT_TRUE(contains(run({"--timeout", "abc"}).err, "argument --timeout: invalid float value: 'abc'"));
    EXPECT_TRUE(esptool.calls().empty());
}

TEST_F(AnalyzerCommand, AnalysesAndPrintsTheReportOrItsFailure) {
    // The port may stand before the options, and a value may follow its option after a blank or an
    // equals sign. A timeout of 1 is below the 3 s floor and is accepted all the same.
    const ProcessResult done = run({ports.path(0), "--profiles", profiles.string(), "--timeout=1"});
    EXPECT_EQ(done.exit_code, 0) << done.err;
    const std::string opening = "\n================ HARDWARE ANALYSIS ================\n";
    const size_t from = done.out.find(opening);
    ASSERT_NE(from, std::string::npos) << done.out;
    const std::string closing = "\n" + std::string(52, '=') + "\n";
    // The closing rule must end the output: the distance from its last occurrence to the end
    // equals its own length. What lies between opening and closing is then the report alone.
    ASSERT_EQ(done.out.size() - done.out.rfind(closing), closing.size());
    const std::string printed = done.out.substr(from + opening.size(), done.out.rfind(closing) - from - opening.size());
    EXPECT_EQ(printed.rfind("{\n  \"schema_version\": 2,\n  \"timestamp\": ", 0), 0u) << printed;
    EXPECT_EQ(parse_json(printed), parse_json(read_file(profiles.parent_path() / "hardware_analysis.json")));
    EXPECT_TRUE(contains(done.out, "📚 [HW-ANALYZER] Controller-Profile geladen: " + profiles.string()));

    ScopedEnv gone("KORVELT_ESPTOOL", (scratch / "no-esptool").string());
    const ProcessResult failed = run({ports.path(0)});
    EXPECT_EQ(failed.exit_code, 1);
    EXPECT_EQ(failed.err.rfind("❌ [HW-ANALYZER] Analyse fehlgeschlagen: program not found", 0), 0u) << failed.err;
    EXPECT_FALSE(contains(failed.out, "HARDWARE ANALYSIS"));
}

TEST_F(AnalyzerCommand, CtrlCEndsTheAnalysisAndItsChild) {
    esptool.answer("chip-id", S3_CHIP_ID_TEXT, "", 0, 30);
    fs::create_directories(scratch / "work");
    const fs::path out = scratch / "out.txt";
    // run() returns only when the program has ended, but here a signal must be sent in between, so
    // the test forks by itself and keeps the pid.
    const pid_t child = fork();
    if (child == 0) {
        // Failures in the child leave through _exit, which skips the exit handlers and stream
        // buffers copied from the test process. 99 differs from the 130 expected below.
        if (chdir((scratch / "work").c_str()) != 0) _exit(99);
        FILE* file = std::freopen(out.c_str(), "w", stdout);
        if (!file) _exit(99);
        execl(KORVELT_ANALYZER_BINARY, KORVELT_ANALYZER_BINARY, ports.path(0).c_str(), nullptr);
        _exit(99);
    }
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!esptool.pid("chip-id") && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(esptool.pid("chip-id")) << "esptool never started";
    ::kill(child, SIGINT);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The analyzer must catch SIGINT and leave by itself; death by the signal would make this
    // false. 130 is 128 plus the signal number 2.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
    const std::string printed = read_file(out);
    EXPECT_EQ(printed.substr(printed.size() - 15), "\n\nAbgebrochen.\n") << printed;
    // The signal went to the analyzer's pid alone, not to a group as from a terminal, so the end
    // of esptool is the analyzer's own work.
    EXPECT_TRUE(process_gone(*esptool.pid("chip-id")));
    EXPECT_TRUE(leftovers().empty());
    EXPECT_FALSE(fs::exists(scratch / "work/hardware_analysis.json"));
}

}  // namespace
