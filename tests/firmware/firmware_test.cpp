// The firmware catalogue without a server or a display: the document's layout, esptool's
// image report, the image check, the manager's folders and lines, and the local images.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "firmware/firmware_database.h"
#include "firmware/firmware_manager.h"
#include "firmware/image_download.h"
#include "firmware/image_info.h"
#include "support/firmware_image.h"
#include "support/scoped_env.h"
#include "support/tk_fixture.h"
#include "util/ascii.h"
#include "util/json_text.h"

using namespace korvelt;
using namespace korvelt::testing;
namespace fs = std::filesystem;

namespace {

// The explicit length builds the four header bytes apart from the text. The first byte, 0xE9, is
// what image_check_failure looks for. The rest need not form real segments, since the tests using
// this string only check or list files.
const std::string IMAGE = std::string("\xE9\x05\x02\x20", 4) + "micropython";

// Round trip through the reader and writer: keys the program doesn't know must survive, key order
// must not change, and keys added later must land at the end of their own object.
TEST(FirmwareDatabase, KeepsOrderAndUnknownKeysAndAppendsNewOnesLast) {
    ScratchDir scratch;
    const fs::path file = scratch / "firmware_database.json";
    write_file(file, R"({"database_version": "2024.1", "x_maintainer": {"b": 1, "a": [2.0, "M\u00fcnchen \ud83d\udca1"]},)"
                     R"( "controllers": {"esp32s3": {"display_name": "S3", "firmwares": [{"file": "a.bin", "zz": null}]}},)"
                     R"( "updated": "2024-06-01"})");
    Json document = read_firmware_database(file);
    // This has to be a reference: with a copy, the two assignments below would never reach the
    // document that is written.
    Json& entry = document["controllers"]["esp32s3"]["firmwares"][0];
    entry["local_available"] = true;
    entry["analysis"] = Json{{"segments", Json::array()}, {"segment_count", 0}};
    document["analysis"] = Json{{"last_run", "2026-12-27T12:00:00"}, {"total_firmware", 1}};
    write_firmware_database(file, document);
    // The comparison is byte for byte: four-space indent, 2.0 not shortened to 2, an empty array
    // kept on one line, and no newline after the last brace.
    EXPECT_EQ(read_file(file), R"({
    "database_version": "2024.1",
    "x_maintainer": {
        "b": 1,
        "a": [
            2.0,
            "München 💡"
        ]
    },
    "controllers": {
        "esp32s3": {
            "display_name": "S3",
            "firmwares": [
                {
                    "file": "a.bin",
                    "zz": null,
                    "local_available": true,
                    "analysis": {
                        "segments": [],
                        "segment_count": 0
                    }
                }
            ]
        }
    },
    "updated": "2024-06-01",
    "analysis": {
        "last_run": "2026-12-27T12:00:00",
        "total_firmware": 1
    }
})");

    // A later run replaces the values where they stand.
    Json again = read_firmware_database(file);
    again["controllers"]["esp32s3"]["firmwares"][0]["local_available"] = false;
    write_firmware_database(file, again);
    const std::string text = read_file(file);
    // There are two "analysis" objects by now. The line break, the indent and "segments" in the
    // search text pick the firmware entry's, not the one at the top level. A missing
    // "local_available": false gives npos, the largest value, and so fails the comparison.
    EXPECT_LT(text.find("\"local_available\": false"), text.find("\"analysis\": {\n                        \"segments\""));
}

TEST(FirmwareDatabase, PlainNames) {
    // Dots and spaces are fine inside a name; "..a" passes because only the exact names "." and
    // ".." are refused.
    for (const char* name : {"a.bin", "ESP32_GENERIC-v1.23.bin", "..a", "a b"}) EXPECT_TRUE(is_plain_name(name)) << name;
    // The backslash is refused even where it is no path separator. The length 6 keeps the zero
    // byte in the last name; without it the string would end after "a" and be a plain name.
    for (const std::string& name : std::vector<std::string>{"", ".", "..", "a/b.bin", "..\\b.bin", "/etc/passwd", std::string("a\0.bin", 6)})
        EXPECT_FALSE(is_plain_name(name)) << name;
}

// The block as the parser writes it, in the compact form.
std::string parsed(const std::string& text) { return dump_compact(parse_esptool_output(text)); }

// The text ends in a newline, so the cases can append segment rows directly.
const std::string TABLE_HEAD =
    "Segments Information\n====================\nSegment   Length   Load addr   File offs  Memory types\n"
    "-------  -------  ----------  ----------  ------------\n";

TEST(EsptoolReport, Cases) {
    // The second row ends in a blank, which must not show up in its memory types.
    const std::string worked_rows = "      0  0x00100  0x3f400020  0x20  DROM\n      1  0x00040  0x3ffb0000  0x128  DRAM, BYTE_ACCESSIBLE \n";
    // An end is offset plus length: 0x20 + 0x100 = 0x120 and 0x128 + 0x40 = 0x168. The data size
    // is the span from first offset to last end, 360 - 32 = 328, so it includes the eight bytes
    // between the segments and is not 256 + 64 = 320. Lengths and offsets keep the report's
    // spelling, while computed ends are padded to eight digits.
    const std::string worked_segments =
        R"("segments": [{"index": 0, "length": "0x00100", "length_bytes": 256, "load_addr": "0x3f400020", "file_offset": "0x20", )"
        R"("file_offset_bytes": 32, "file_end_offset": "0x00000120", "memory_types": "DROM"}, )"
        R"({"index": 1, "length": "0x00040", "length_bytes": 64, "load_addr": "0x3ffb0000", "file_offset": "0x128", )"
        R"("file_offset_bytes": 296, "file_end_offset": "0x00000168", "memory_types": "DRAM, BYTE_ACCESSIBLE"}], "segment_count": 2, )"
        R"("image_flash_layout": {"first_segment_offset": "0x00000020", "last_segment_end": "0x00000168", "segment_data_size": 328})";
    struct Case {
        const char* name;
        std::string text;
        std::string block;
    };
    // Keys come out in the parser's fixed order, whatever the order of the report, and the layout
    // block appears only when a segment was read. Rows keep the report's order, yet the layout
    // still runs from 0x20 to 0x168 when row 1 comes first. Eight digits are a minimum width:
    // 0xFFFFFFFF + 0x10 gives the nine digits of 0x10000000f. An offset of 17 hex digits starting
    // with 1 needs 65 bits, so that row is dropped without failing the whole parse.
    const Case cases[] = {
        {"nothing", "", R"({"segments": [], "segment_count": 0})"},
        {"no labels", "esptool v5.0.0\nHard resetting via RTS pin...\n", R"({"segments": [], "segment_count": 0})"},
        {"worked example", TABLE_HEAD + worked_rows + "\nESP32-S3 Image Footer\n=====\nChecksum: 0x5d (valid)\n",
         R"({"checksum": "0x5d", )" + worked_segments + "}"},
        {"header fields in table order, numbers as numbers",
         "Chip ID: 9 (ESP32-S3)\nImage size: 1613824 bytes\nDetected image type: ESP32-S3 \nMinimal chip revision: v0.0, (legacy min_rev = 0)\n"
         "Maximal chip revision: v0.99\nChecksum: 0x5d (valid)\nValidation hash: 3a1bFF (valid)\n",
         R"({"image_size": 1613824, "detected_chip": "ESP32-S3", "chip_id": 9, "min_chip_revision": "0.0", )"
         R"("max_chip_revision": "0.99", "checksum": "0x5d", "validation_hash": "3a1bFF", "segments": [], "segment_count": 0})"},
        {"a bad checksum is left out, a hash kept",
         "Checksum: 0x12 (invalid - calculated 0x34)\nValidation hash: 9f8e (invalid)\n",
         R"({"validation_hash": "9f8e", "segments": [], "segment_count": 0})"},
        {"labels in any case; an empty value takes the next line",
         "IMAGE VERSION: 1\nflash mode:\n\n  DIO\nFlash Freq: 80m\n",
         R"({"image_version": "1", "flash_frequency": "80m", "flash_mode": "DIO", "segments": [], "segment_count": 0})"},
        {"a footer without hyphen runs to the end", TABLE_HEAD + worked_rows + "\nESP32 Image Footer\n=====\nChecksum: 0x12 (invalid)\n",
         "{" + worked_segments + "}"},
        {"rows out of order, a capital 0X row skipped",
         TABLE_HEAD + "1  0x00040  0x3ffb0000  0x128  DRAM\n2  0X10  0x0  0x0  IRAM\n0  0x00100  0x3f400020  0x20  DROM\n",
         R"({"segments": [{"index": 1, "length": "0x00040", "length_bytes": 64, "load_addr": "0x3ffb0000", "file_offset": "0x128", )"
         R"("file_offset_bytes": 296, "file_end_offset": "0x00000168", "memory_types": "DRAM"}, {"index": 0, "length": "0x00100", )"
         R"("length_bytes": 256, "load_addr": "0x3f400020", "file_offset": "0x20", "file_offset_bytes": 32, "file_end_offset": )"
         R"("0x00000120", "memory_types": "DROM"}], "segment_count": 2, "image_flash_layout": {"first_segment_offset": "0x00000020", )"
         R"("last_segment_end": "0x00000168", "segment_data_size": 328}})"},
        {"an end past eight digits is written whole", TABLE_HEAD + "0  0x10  0x0  0xFFFFFFFF  DROM\n",
         R"({"segments": [{"index": 0, "length": "0x10", "length_bytes": 16, "load_addr": "0x0", "file_offset": "0xFFFFFFFF", )"
         R"("file_offset_bytes": 4294967295, "file_end_offset": "0x10000000f", "memory_types": "DROM"}], "segment_count": 1, )"
         R"("image_flash_layout": {"first_segment_offset": "0xffffffff", "last_segment_end": "0x10000000f", "segment_data_size": 16}})"},
        {"an offset past 64 bits skips its row", TABLE_HEAD + "0  0x10  0x0  0x1FFFFFFFFFFFFFFFF  DROM\n",
         R"({"segments": [], "segment_count": 0})"},
        {"trailer fields after the segments", "Compile time: Jun  2 2024 07:31:56\nESP-IDF: v5.2.2\nBootloader version: 1\n",
         R"({"segments": [], "segment_count": 0, "bootloader_version": "1", "esp_idf": "v5.2.2", "compile_time": "Jun  2 2024 07:31:56"})"},
        {"CRLF and lone CR line ends", "Flash size: 8MB\r\nFlash mode: DIO\rEntry point: 0x40375a7c\r\n",
         R"({"entry_point": "0x40375a7c", "flash_size": "8MB", "flash_mode": "DIO", "segments": [], "segment_count": 0})"},
    };
    // The block is compared as text, so key order and number format count as well as values. The
    // case name tells which row failed, and the loop goes on to the others.
    for (const Case& c : cases) EXPECT_EQ(parsed(c.text), c.block) << c.name;
}

TEST(ImageCheck, Cases) {
    ScratchDir scratch;
    write_file(scratch / "good.bin", IMAGE);
    write_file(scratch / "empty.bin", "");
    write_file(scratch / "html.bin", "<html>");
    fs::create_directory(scratch / "folder.bin");
    // The link points at a good image and must still be refused, so the check has to look at the
    // link itself and not at its target.
    fs::create_symlink(scratch / "good.bin", scratch / "link.bin");
    const std::string digest = file_sha256(scratch / "good.bin");
    // The digest feeds the cases below, so the test stops here if it is not 64 hex digits long.
    ASSERT_EQ(digest.size(), 64u);
    std::string upper = digest;
    // An upper-case copy shows that digests are compared without regard to case. The cast is
    // needed because toupper is undefined for negative char values.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // An empty sha256 means the catalogue gives no digest; an empty failure means the image
    // passes.
    struct Case {
        const char* file;
        std::optional<std::string> sha256;
        std::optional<std::string> failure;
    };
    // Sixty-four zeros are a well-formed digest that doesn't match, while "abc" is no digest at
    // all. The second gets its own message and is not treated as if no digest were given. A
    // missing file gets the same answer as a folder or a link.
    const Case cases[] = {
        {"good.bin", std::nullopt, std::nullopt},
        {"good.bin", digest, std::nullopt},
        {"good.bin", upper, std::nullopt},
        {"good.bin", std::string(64, '0'), "its SHA-256 differs from the catalogue's"},
        {"good.bin", "abc", "the catalogue's sha256 is no SHA-256 digest"},
        {"empty.bin", std::nullopt, "it is empty"},
        {"html.bin", std::nullopt, "its first byte is 0x3C, not the image magic 0xE9"},
        {"folder.bin", std::nullopt, "it is no regular file"},
        {"link.bin", std::nullopt, "it is no regular file"},
        {"missing.bin", std::nullopt, "it is no regular file"},
    };
    for (const Case& c : cases) EXPECT_EQ(image_check_failure(scratch / c.file, c.sha256), c.failure) << c.file;
}

// A manager whose home is a scratch folder, its lines collected.
class ManagerTest : public ::testing::Test {
protected:
    // Must stay the first member: members are built in declaration order, and the ones below take
    // their paths from it.
    ScratchDir scratch;
    ScopedEnv home{"HOME", scratch.path().string()};
    // Points at a folder that is never created here, so a manager that followed XDG_DATA_HOME
    // instead of HOME would leave a trace.
    ScopedEnv data_home{"XDG_DATA_HOME", (scratch / "elsewhere").string()};
    std::vector<std::string> lines;
    // Captures the fixture, so a manager holding this callback must not outlive it; the tests keep
    // their managers as locals.
    FirmwareLog collect = [this](const std::string& line) { lines.push_back(line); };
    // Spelled out by hand rather than read from the manager, so that a changed cache location
    // fails the tests.
    fs::path cache = scratch / ".local/share/Korvelt/firmware_cache";
};

TEST_F(ManagerTest, TheCacheIsUnderHomeAndTheFoldersAreLoggedFirst) {
    FirmwareManager manager(scratch / "program", collect);
    EXPECT_EQ(manager.cache_dir, cache);
    // Constructing the manager is enough to create the whole chain of folders.
    EXPECT_TRUE(fs::is_directory(cache));
    EXPECT_FALSE(fs::exists(scratch / "elsewhere"));
    EXPECT_EQ(lines, (std::vector<std::string>{"📂 [FIRMWARE] Base: " + (scratch / "program").string(),
                                               "📂 [FIRMWARE] Cache: " + cache.string()}));

    ::testing::internal::CaptureStdout();
    // Without a callback the lines go to standard output, each ended by a newline and with no
    // prefix added by log itself.
    FirmwareManager quiet(scratch / "program");
    quiet.log("hello");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "📂 [FIRMWARE] Base: " + (scratch / "program").string() +
                                                            "\n📂 [FIRMWARE] Cache: " + cache.string() + "\nhello\n");
}

TEST_F(ManagerTest, UnusableEntriesAreRefusedWithoutARequest) {
    FirmwareManager manager(scratch.path(), collect);
    // The first three have no usable url: absent, empty and null. The next six have a file that is
    // absent, not a plain name or not a string. The last is no object at all and must be refused
    // like the others, not end in an exception.
    const Json entries[] = {
        Json{{"file", "a.bin"}},
        Json{{"url", ""}, {"file", "a.bin"}},
        Json{{"url", nullptr}, {"file", "a.bin"}},
        Json{{"url", "https://127.0.0.1:9/a.bin"}},
        Json{{"url", "https://127.0.0.1:9/a.bin"}, {"file", "a/b.bin"}},
        Json{{"url", "https://127.0.0.1:9/a.bin"}, {"file", "..\\b.bin"}},
        Json{{"url", "https://127.0.0.1:9/a.bin"}, {"file", ".."}},
        Json{{"url", "https://127.0.0.1:9/a.bin"}, {"file", std::string("a\0.bin", 6)}},
        Json{{"url", "https://127.0.0.1:9/a.bin"}, {"file", 7}},
        Json::array(),
    };
    for (const Json& entry : entries) {
        lines.clear();
        EXPECT_EQ(manager.download_firmware(entry, "esp32"), std::nullopt) << entry.dump();
        // The exact list matters: a single line means no download was announced before the
        // refusal.
        EXPECT_EQ(lines, std::vector<std::string>{"❌ [FIRMWARE] Invalid firmware data"}) << entry.dump();
    }
    // The chip's name becomes a folder under the cache, so it has to be a plain name just as the
    // file does.
    for (const std::string mcu : {"", "..", "a/b"}) {
        lines.clear();
        EXPECT_EQ(manager.download_firmware({{"url", "https://127.0.0.1:9/a.bin"}, {"file", "a.bin"}}, mcu), std::nullopt);
        EXPECT_EQ(lines, std::vector<std::string>{"❌ [FIRMWARE] Invalid firmware data"}) << mcu;
    }
    // The refusals come before any folder for the chip is made.
    EXPECT_TRUE(fs::is_empty(cache));
}

TEST(ImageChecksum, TheSegmentsXoredWithTheSeed) {
    const std::string image = one_segment_image("abcdefgh");
    // Worked through, the eight letters XOR to 0x08, and 0xEF ^ 0x08 = 0xE7. The cast keeps a
    // negative char from setting the higher bits of the sum.
    unsigned sum = 0xEF;
    for (const char c : std::string("abcdefgh")) sum ^= static_cast<unsigned char>(c);
    EXPECT_EQ(image_checksum(image), sum);
    // Dropping the last byte leaves the segment data whole, but the image still gets no checksum.
    EXPECT_EQ(image_checksum(image.substr(0, image.size() - 1)), std::nullopt) << "no checksum byte";
    EXPECT_EQ(image_checksum(image.substr(0, 30)), std::nullopt) << "a segment cut short";
    EXPECT_EQ(image_checksum("\x68" + image.substr(1)), std::nullopt) << "no image magic";
}

// The cache keeps each chip's images apart, and a cached file is taken only when it is the
// catalogue's image; any other is fetched again (nothing listens on port 9, so a fetch fails).
TEST_F(ManagerTest, ACachedImageIsTakenOnlyForItsChipAndWithTheCataloguesSizeAndChecksum) {
    FirmwareManager manager(scratch.path(), collect);
    const std::string image = one_segment_image("abcdefgh");
    char checksum[8];
    // Gives "0xe7" for this image, the spelling used in an esptool report; the four characters and
    // the end mark fit the buffer.
    std::snprintf(checksum, sizeof checksum, "0x%02x", *image_checksum(image));
    // Only esp32s3 gets a cached file, so a request for any other chip finds its own folder
    // without one.
    fs::create_directories(cache / "esp32s3");
    write_file(cache / "esp32s3" / "a.bin", image);
    const std::string fetch = "⬇️ [FIRMWARE] Downloading a.bin";
    struct Case {
        const char* what;
        std::string mcu;
        Json analysis;  // null: none
        std::vector<std::string> lines;  // a taken file: only "Already cached"
    };
    // ascii_upper turns the prefix into "0X" too, so it is put back: "0xE7" must match 0xe7. The
    // image is 48 bytes, so 47 fails on size. A cached file that fails its check logs the reason
    // and then the download; for another chip there is nothing to check, so only the download line
    // appears.
    const Case cases[] = {
        {"its own chip", "esp32s3", nullptr, {"✅ [FIRMWARE] Already cached: a.bin"}},
        {"size and checksum match", "esp32s3", {{"image_size", 48}, {"checksum", ascii_upper(checksum).replace(0, 2, "0x")}},
         {"✅ [FIRMWARE] Already cached: a.bin"}},
        {"another chip", "esp32c61", nullptr, {fetch}},
        {"another size", "esp32s3", {{"image_size", 47}, {"checksum", checksum}},
         {"❌ [FIRMWARE] Image check failed: a.bin: its size differs from the catalogue's", fetch}},
        {"another checksum", "esp32s3", {{"image_size", 48}, {"checksum", "0x00"}},
         {"❌ [FIRMWARE] Image check failed: a.bin: its checksum differs from the catalogue's", fetch}},
    };
    for (const Case& c : cases) {
        lines.clear();
        Json entry = {{"url", "https://127.0.0.1:9/a.bin"}, {"file", "a.bin"}};
        // The key is left out altogether when a case has no analysis; it is not stored as null.
        if (!c.analysis.is_null()) entry["analysis"] = c.analysis;
        std::optional<fs::path> path;
        // A failed fetch throws, which leaves path empty. That is the expected result for each
        // case that is not taken from the cache.
        try {
            path = manager.download_firmware(entry, c.mcu);
        } catch (const DownloadError&) {
        }
        EXPECT_EQ(lines, c.lines) << c.what;
        // Derived from the expected lines: one line alone, starting with the check mark. The rfind
        // from position 0 is a prefix test.
        const bool taken = c.lines.size() == 1 && c.lines[0].rfind("✅", 0) == 0;
        EXPECT_EQ(path, taken ? std::optional<fs::path>(cache / "esp32s3" / "a.bin") : std::nullopt) << c.what;
        // The old file must survive a failed check and a failed fetch byte for byte, since a
        // refused image is not deleted before its replacement has arrived.
        EXPECT_EQ(read_file(cache / "esp32s3" / "a.bin"), image) << c.what;
    }
}

TEST_F(ManagerTest, TheInformationFile) {
    FirmwareManager manager(scratch.path(), collect);
    const Json entry = {{"display_name", "ESP32-S3 DevKit"}, {"recommended_version", "1.23"}, {"download_page", "x"}};
    struct Case {
        const char* name;
        std::optional<std::string> file;
        std::optional<Json> result;
        std::vector<std::string> lines;
    };
    // Chips are looked up at the top level only, so the same entry under "controllers" is not
    // found. An unknown chip gives no result and no line, while an empty entry is a result, an
    // empty object. A list parses as JSON but is reported as an error.
    const Case cases[] = {
        {"missing", std::nullopt, std::nullopt, {"❌ firmware.json missing"}},
        {"flat", dump_compact(Json{{"esp32s3", entry}}), entry, {}},
        {"another chip", dump_compact(Json{{"esp32", entry}}), std::nullopt, {}},
        {"empty entry", R"({"esp32s3": {}})", Json::object(), {}},
        {"the document's shape", dump_compact(Json{{"controllers", {{"esp32s3", entry}}}}), std::nullopt, {}},
        {"a list", "[1, 2]", std::nullopt, {"❌ firmware_database.json error: the top level is no JSON object"}},
    };
    for (const Case& c : cases) {
        // Clears the previous case's file, so that a case without one really starts with none.
        fs::remove(scratch / "firmware_database.json");
        if (c.file) write_file(scratch / "firmware_database.json", *c.file);
        lines.clear();
        EXPECT_EQ(manager.load_firmware_info("esp32s3"), c.result) << c.name;
        EXPECT_EQ(lines, c.lines) << c.name;
    }
    // Kept out of the table because the wording after the prefix comes from the parser; only the
    // prefix is compared.
    write_file(scratch / "firmware_database.json", "{oops");
    lines.clear();
    EXPECT_EQ(manager.load_firmware_info("esp32s3"), std::nullopt);
    // Stops the test before lines[0] is read from an empty list.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("❌ firmware_database.json error: ", 0), 0u) << lines[0];
}

TEST_F(ManagerTest, TheScanListsImagesFolderByFolder) {
    FirmwareManager manager(scratch.path(), collect);
    fs::create_directories(cache / "sub" / "deeper");
    fs::create_directories(scratch / "outside");
    // The extensions of the three images in the cache differ in case and all must count.
    // "b.bin.part" must not, because only the last extension decides.
    write_file(cache / "A.BIN", IMAGE);
    write_file(cache / "notes.txt", "x");
    write_file(cache / "b.bin.part", "x");
    write_file(cache / "sub" / "c.bin", IMAGE);
    write_file(cache / "sub" / "deeper" / "d.Bin", IMAGE);
    write_file(scratch / "outside" / "e.bin", IMAGE);
    // An image lies behind this link, so entering the linked folder would show up both in the
    // result and in the output.
    fs::create_directory_symlink(scratch / "outside", cache / "linked");

    ::testing::internal::CaptureStdout();
    // The scan prints to standard output even though the manager has a callback, hence the
    // capture.
    const std::vector<fs::path> images = manager.scan_local_firmware();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(images, (std::vector<fs::path>{cache / "A.BIN", cache / "sub" / "c.bin", cache / "sub" / "deeper" / "d.Bin"}));
    // Each folder's files before its sub-folders; the linked folder is not entered.
    EXPECT_EQ(out.rfind("🔥 FIRMWARE CACHE DIR: " + cache.string() + "\n📂 SCAN: " + cache.string() + "\n", 0), 0u) << out;
    // Files that are no images are printed as found too, so this one can mark where the top
    // folder's files end.
    EXPECT_LT(out.find("📄 FOUND FILE: b.bin.part"), out.find("📂 SCAN: " + (cache / "sub").string()));
    EXPECT_EQ(out.find("linked"), std::string::npos) << out;
    EXPECT_EQ(out.find("e.bin"), std::string::npos) << out;
    // Counts the images returned, not the five files printed as found.
    EXPECT_NE(out.find("\n🔍 [FIRMWARE] Gefunden: 3 Dateien\n"), std::string::npos) << out;

    // The constructor made this folder, so it has to be removed afterwards to reach the case of a
    // missing cache.
    fs::remove_all(cache);
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(manager.scan_local_firmware().empty());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "🔥 FIRMWARE CACHE DIR: " + cache.string() + "\n❌ CACHE DIRECTORY DOES NOT EXIST\n");

    // The path now exists but cannot be listed. The scan reports zero files, with neither the
    // missing-folder line nor an exception.
    write_file(cache, "a file, not a folder");
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(manager.scan_local_firmware().empty());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "🔥 FIRMWARE CACHE DIR: " + cache.string() + "\n🔍 [FIRMWARE] Gefunden: 0 Dateien\n");
}

TEST(ImageInspection, RunsEsptoolsImageInfo) {
    ScratchDir scratch;
    // The variable names the program to run, so the test needs no installed esptool.
    ScopedEnv esptool("KORVELT_ESPTOOL", std::string(KORVELT_SOURCE_DIR) + "/tests/peers/esptool_standin.sh");
    ScopedEnv module("KORVELT_ESPTOOL_PYTHON", std::nullopt);
    // The script writes its arguments to this file, which is how the command line is checked
    // below.
    ScopedEnv log("KORVELT_TEST_ESPTOOL_LOG", (scratch / "args").string());

    // No such image is written: the script answers by itself, so only the call and the handling of
    // its output are tested.
    const ImageInspection good = inspect_with_esptool(scratch / "ESP32_GENERIC_S3.bin");
    EXPECT_TRUE(good.success);
    EXPECT_NE(good.output.find("Detected image type: ESP32-S3\n"), std::string::npos);
    EXPECT_EQ(parse_esptool_output(good.output)["segment_count"], 4);
    // Read before the next inspection runs the script again. The log shows the subcommand and the
    // full path as two separate arguments, divided by a tab.
    EXPECT_EQ(read_file(scratch / "args"), "image-info\t" + (scratch / "ESP32_GENERIC_S3.bin").string() + "\n");

    const ImageInspection refused = inspect_with_esptool(scratch / "broken-fail.bin");
    EXPECT_EQ(refused.success, false);
    // The tool's message is kept when it fails, so a caller can show why.
    EXPECT_EQ(refused.output, "A fatal error occurred: Invalid image magic number: 0x00\n");

    // Overrides the first setting of the same variable. Locals are destroyed in reverse order, so
    // this one is undone before the outer one.
    ScopedEnv missing("KORVELT_ESPTOOL", (scratch / "no-esptool").string());
    const ImageInspection absent = inspect_with_esptool(scratch / "a.bin");
    EXPECT_FALSE(absent.success);
    // A program that can't be started is reported like a failed run, with a text whose wording is
    // left open because it may depend on the system.
    EXPECT_FALSE(absent.output.empty());
}

}  // namespace
