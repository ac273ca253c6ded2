// The catalogue request and the download cache against the fake firmware service over TLS.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "firmware/firmware_manager.h"
#include "support/fake_firmware_service.h"
#include "support/firmware_image.h"
#include "support/scoped_env.h"
#include "support/tk_fixture.h"
#include "util/json_text.h"

using namespace korvelt;
using namespace korvelt::testing;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Runs FirmwareManager without windows against a local TLS server and covers its two requests.
// get_online_firmware fetches the catalogue and picks one chip's entry, and a failure becomes a
// log line and an empty result. download_firmware fetches an image, checks it and puts it in the
// chip's cache folder, and a failure is thrown as DownloadError. Each test first sets what the
// server answers on a path, then makes the call and compares the result, the log, the requests
// received and the files left in the cache.
const std::string IMAGE = std::string("\xE9\x05\x02\x20", 4) + std::string(4096, 'm');
const Json S3_ENTRY = {{"display_name", "ESP32-S3"}, {"firmwares", Json::array({{{"file", "s3.bin"}}})}};

// The order of the members matters: HOME is redirected and the service is up before the manager is
// built, and `lines` exists before the manager gets a callback that writes to it.
class FirmwarePeerTest : public ::testing::Test {
protected:
    ScratchDir scratch;
    ScopedEnv home{"HOME", scratch.path().string()};
    FakeFirmwareService service{scratch.path()};
    std::vector<std::string> lines;
    FirmwareManager manager{scratch / "program", [this](const std::string& line) { lines.push_back(line); }};
    fs::path cache = scratch / ".local/share/Korvelt/firmware_cache";
    fs::path chip_cache = cache / "esp32s3";  // where the tests' chip keeps its images

    // Drops what the manager logged while it was being built.
    void SetUp() override { lines.clear(); }
    Json entry(const std::string& file, const std::string& path) const {
        return {{"version", "1.23.0"}, {"file", file}, {"url", service.url(path)}};
    }
    // The names in the chip's cache folder, hidden ones included.
    std::vector<std::string> cached() const {
        // A leftover partial file would show up here under whatever name it has. The iterator
        // throws if the folder does not exist, so call this after something has created it. The
        // order is unspecified, so compare at most one name.
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(chip_cache)) names.push_back(e.path().filename().string());
        return names;
    }
};

TEST_F(FirmwarePeerTest, TheCatalogue) {
    struct Case {
        const char* name;
        std::optional<std::string> body;  // none: not served (404)
        std::string chip;
        std::optional<Json> entry;
        std::vector<std::string> lines;
    };
    const std::string loaded = "✅ [FIRMWARE] Online database loaded";
    const std::string document = dump_document({{"database_version", "1"}, {"controllers", {{"esp32s3", S3_ENTRY}, {"esp32", Json::object()}}}});
    // A chip's name must match exactly, including case. Two results are easy to confuse: an empty
    // entry is handed back as an empty object although the log says there is none, while a chip
    // that is not listed gives nullopt. A wholly empty document logs no line about the chip at
    // all.
    const Case cases[] = {
        {"found", document, "esp32s3", S3_ENTRY, {loaded, "✅ [FIRMWARE] Found database entry for esp32s3"}},
        {"another case", document, "ESP32S3", std::nullopt, {loaded, "❌ [FIRMWARE] No entry for ESP32S3"}},
        {"an empty entry", document, "esp32", Json::object(), {loaded, "❌ [FIRMWARE] No entry for esp32"}},
        {"an empty document", "{}", "esp32s3", std::nullopt, {loaded}},
        {"no controllers", R"({"database_version": "1"})", "esp32s3", std::nullopt, {loaded, "❌ [FIRMWARE] No entry for esp32s3"}},
        {"controllers a list", R"({"controllers": ["esp32s3"]})", "esp32s3", std::nullopt, {loaded, "❌ [FIRMWARE] No entry for esp32s3"}},
        {"a list", R"(["esp32s3"])", "esp32s3", std::nullopt, {loaded, "❌ [FIRMWARE] No entry for esp32s3"}},
        {"not found", std::nullopt, "esp32s3", std::nullopt,
         {"❌ [FIRMWARE] Online database failed: the server answered HTTP 404"}},
    };
    for (const Case& c : cases) {
        // Serving the same path again replaces the previous case's answer.
        if (c.body) service.serve(CATALOGUE_PATH, *c.body); else service.serve(CATALOGUE_PATH, "gone", 404);
        lines.clear();
        EXPECT_EQ(manager.get_online_firmware(c.chip), c.entry) << c.name;
        std::vector<std::string> expected = {"🌐 [FIRMWARE] Loading online firmware database..."};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(lines, expected) << c.name;
    }
    const auto requests = service.requests();
    // One request for each case: nothing is kept from an earlier catalogue, and the 404 is not
    // retried.
    ASSERT_EQ(requests.size(), std::size(cases));
    // Each recorded request is a pair of its path and its User-Agent.
    EXPECT_EQ(requests[0], std::make_pair(std::string(CATALOGUE_PATH), std::string("Korvelt-Firmware-Manager/1.0")));
}

TEST_F(FirmwarePeerTest, ACatalogueThatCannotBeReadGivesOneLine) {
    struct Case {
        const char* name;
        std::string body;
        std::function<void()> arrange;
        std::string reason_start;
    };
    // An empty reason_start leaves the wording open and asks just for some reason after the
    // prefix. The large body is 4194304 spaces plus 11 bytes of JSON around them, so it is 11
    // bytes over the limit. The host with a slash and a question mark would change the request's
    // path if it were pasted into the URL unchecked.
    const Case cases[] = {
        {"not JSON", "<html>", [] {}, ""},
        {"not UTF-8", "{\"controllers\": {\"esp32\xff\": {}}}", [] {}, ""},
        {"larger than 4 MiB", R"({"pad": ")" + std::string(4u << 20, ' ') + R"("})", [] {},
         "the reply is larger than 4194304 bytes"},
        {"an untrusted certificate", "{}", [] { unsetenv("KORVELT_CA_BUNDLE"); }, ""},
        {"no server set", "{}", [] { unsetenv("KORVELT_FIRMWARE_DB_HOST"); }, "no firmware database server is set"},
        {"a host that is more than a host", "{}", [] { setenv("KORVELT_FIRMWARE_DB_HOST", "127.0.0.6/other?", 1); },
         "KORVELT_FIRMWARE_DB_HOST is no host[:port]"},
        {"nobody listening", "{}", [] { setenv("KORVELT_FIRMWARE_DB_HOST", "127.0.0.6:9", 1); }, ""},
    };
    for (const Case& c : cases) {
        // The arrange functions change the environment with plain setenv and unsetenv. These two
        // put the values back after each pass; without them one case's broken setting would make
        // the later cases fail for the wrong reason.
        ScopedEnv host("KORVELT_FIRMWARE_DB_HOST", getenv("KORVELT_FIRMWARE_DB_HOST"));
        ScopedEnv ca("KORVELT_CA_BUNDLE", getenv("KORVELT_CA_BUNDLE"));
        service.serve(CATALOGUE_PATH, c.body);
        // Comes after the two guards have saved the settings and before the request that must
        // fail.
        c.arrange();
        lines.clear();
        EXPECT_EQ(manager.get_online_firmware("esp32"), std::nullopt) << c.name;
        ASSERT_EQ(lines.size(), 2u) << c.name;
        const std::string failed = "❌ [FIRMWARE] Online database failed: ";
        EXPECT_EQ(lines[1].rfind(failed + c.reason_start, 0), 0u) << c.name << ": " << lines[1];
        // Makes sure a reason follows the prefix, which is the real check where reason_start is
        // empty.
        EXPECT_GT(lines[1].size(), failed.size()) << c.name;
    }
}

TEST_F(FirmwarePeerTest, ADownloadIsCheckedAndThenCached) {
    service.serve("/images/s3.bin", IMAGE);
    const auto path = manager.download_firmware(entry("s3.bin", "/images/s3.bin"), "esp32s3");
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, chip_cache / "s3.bin");
    EXPECT_EQ(read_file(*path), IMAGE);
    EXPECT_EQ(lines, (std::vector<std::string>{"⬇️ [FIRMWARE] Downloading s3.bin",
                                               "✅ [FIRMWARE] Download complete: " + (chip_cache / "s3.bin").string()}));
    // The catalogue request names the program in its User-Agent; an image download sends none.
    EXPECT_EQ(service.requests().back().second, "") << "no User-Agent of its own";

    lines.clear();
    // The same entry again: the file in the cache passes its check, so it is returned without a
    // request.
    EXPECT_EQ(manager.download_firmware(entry("s3.bin", "/images/s3.bin"), "esp32s3"), chip_cache / "s3.bin");
    EXPECT_EQ(lines, std::vector<std::string>{"✅ [FIRMWARE] Already cached: s3.bin"});
    EXPECT_EQ(service.requests().size(), 1u) << "a cache hit sends nothing";
    EXPECT_EQ(cached(), std::vector<std::string>{"s3.bin"});
}

TEST_F(FirmwarePeerTest, ADigestInTheCatalogueMustMatch) {
    service.serve("/s3.bin", IMAGE);
    Json good = entry("s3.bin", "/s3.bin");
    // file_sha256 takes a path, so the bytes go through a temporary file that is gone once the
    // digest is known.
    good["sha256"] = [] {
        ScratchDir tmp;
        write_file(tmp / "x", IMAGE);
        return file_sha256(tmp / "x");
    }();
    EXPECT_EQ(manager.download_firmware(good, "esp32s3"), chip_cache / "s3.bin");
    // The cached image is checked against the digest too: one of another digest is fetched again.
    Json other = good;
    // A digest of the right length that the image does not have, so the comparison fails and not
    // the parsing.
    other["sha256"] = std::string(64, 'a');
    lines.clear();
    EXPECT_THROW(manager.download_firmware(other, "esp32s3"), DownloadError);
    // The first line is about the cached file and names it; the last is about the fresh copy,
    // which has the same bytes and fails in the same way.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "❌ [FIRMWARE] Image check failed: s3.bin: its SHA-256 differs from the catalogue's",
                         "⬇️ [FIRMWARE] Downloading s3.bin",
                         "❌ [FIRMWARE] Image check failed: its SHA-256 differs from the catalogue's"}));
    // One request for the good entry and one for the second attempt.
    EXPECT_EQ(service.requests().size(), 2u);
    // The file still there is the one from the first download: a replacement that fails its check
    // does not push out what was cached.
    EXPECT_EQ(cached(), std::vector<std::string>{"s3.bin"}) << "the failed download left nothing";
}

// The catalogue's size and checksum (what its annotator writes) hold for a fresh download
// as for a cached file: an image other than the listed one is neither cached nor flashed.
TEST_F(FirmwarePeerTest, TheCataloguesSizeAndChecksumHoldForADownloadAsForACachedFile) {
    // This test needs an image with a real checksum, which the plain IMAGE text is not built to
    // have.
    const std::string image = one_segment_image("micropython");
    service.serve("/s3.bin", image);
    char checksum[8];
    // The catalogue holds the checksum as text with two hex digits, so a value of 5 becomes
    // "0x05".
    std::snprintf(checksum, sizeof checksum, "0x%02x", *image_checksum(image));
    const std::string size_differs = "its size differs from the catalogue's";
    const std::string checksum_differs = "its checksum differs from the catalogue's";
    struct Case {
        const char* what;
        Json analysis;  // null: none
        std::optional<std::string> failure;
    };
    // Each failing case changes one value and keeps the other right, so the message shows which
    // check caught it. The last one needs an image whose real checksum is not zero.
    const Case cases[] = {
        {"neither given", nullptr, std::nullopt},
        {"both match", {{"image_size", image.size()}, {"checksum", checksum}}, std::nullopt},
        {"size differs", {{"image_size", image.size() - 1}, {"checksum", checksum}}, size_differs},
        {"checksum differs", {{"image_size", image.size()}, {"checksum", "0x00"}}, checksum_differs},
    };
    // Every case runs twice, with an empty chip folder and with the image already in it, since
    // both ways must apply the same checks.
    for (const bool cached_before : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(cached_before ? "cached: " : "fresh: ") + c.what);
            // Each pass starts without a chip folder, so nothing carries over from the pass
            // before.
            fs::remove_all(chip_cache);
            if (cached_before) {
                fs::create_directories(chip_cache);
                write_file(chip_cache / "s3.bin", image);
            }
            Json listed = entry("s3.bin", "/s3.bin");
            if (!c.analysis.is_null()) listed["analysis"] = c.analysis;
            lines.clear();
            std::optional<fs::path> path;
            std::string error;
            try {
                path = manager.download_firmware(listed, "esp32s3");
            } catch (const DownloadError& e) {
                error = e.what();
            }
            std::vector<std::string> expected;
            // A good cached file gives a single line. A cached file that fails gives three: its
            // own failure, the new download and the failure of that copy, because the server sends
            // the same bytes. A fresh image gives the last two.
            if (cached_before && !c.failure) {
                expected = {"✅ [FIRMWARE] Already cached: s3.bin"};
            } else {
                if (cached_before) expected.push_back("❌ [FIRMWARE] Image check failed: s3.bin: " + *c.failure);
                expected.push_back("⬇️ [FIRMWARE] Downloading s3.bin");
                expected.push_back(c.failure ? "❌ [FIRMWARE] Image check failed: " + *c.failure
                                             : "✅ [FIRMWARE] Download complete: " + (chip_cache / "s3.bin").string());
            }
            EXPECT_EQ(lines, expected);
            EXPECT_EQ(path, c.failure ? std::nullopt : std::optional<fs::path>(chip_cache / "s3.bin"));
            // The thrown message names the file, while the log line about the fresh copy does not.
            EXPECT_EQ(error, c.failure ? "the downloaded image s3.bin failed its check: " + *c.failure : "");
            // A fresh image that fails is not kept; a cached one stays as it was.
            EXPECT_EQ(cached(), cached_before || !c.failure ? std::vector<std::string>{"s3.bin"}
                                                             : std::vector<std::string>{});
        }
    }
}

// A copy in the old flat layout is removed once the same file stands in its chip's folder,
// whether it was downloaded there or found there; other files, and a flat file of the same
// name that holds other bytes (the user's own build), are left alone.
TEST_F(FirmwarePeerTest, AnImageCachedInTheOldFlatLayoutIsRemoved) {
    service.serve("/s3.bin", IMAGE);
    write_file(cache / "s3.bin", IMAGE);
    write_file(cache / "other.bin", IMAGE);
    // The chip folder has no copy yet, so this goes through the download; the call after it finds
    // the copy there. Both ways must clear the flat one.
    EXPECT_EQ(manager.download_firmware(entry("s3.bin", "/s3.bin"), "esp32s3"), chip_cache / "s3.bin");
    EXPECT_FALSE(fs::exists(cache / "s3.bin"));

    write_file(cache / "s3.bin", IMAGE);
    EXPECT_EQ(manager.download_firmware(entry("s3.bin", "/s3.bin"), "esp32s3"), chip_cache / "s3.bin");
    EXPECT_EQ(lines.back(), "✅ [FIRMWARE] Already cached: s3.bin");
    EXPECT_FALSE(fs::exists(cache / "s3.bin"));
    EXPECT_TRUE(fs::exists(cache / "other.bin"));
    EXPECT_EQ(read_file(chip_cache / "s3.bin"), IMAGE);

    // The first variant differs in length. The second has the same length and another last byte,
    // so comparing sizes alone would delete the user's file.
    for (const std::string& own : {IMAGE + "x", IMAGE.substr(0, IMAGE.size() - 1) + "\x01"}) {
        write_file(cache / "s3.bin", own);
        EXPECT_EQ(manager.download_firmware(entry("s3.bin", "/s3.bin"), "esp32s3"), chip_cache / "s3.bin");
        EXPECT_EQ(read_file(cache / "s3.bin"), own);
    }

    // A chip folder that is a link back to the cache: the flat file is the checked image itself.
    fs::remove_all(chip_cache);
    // The link's target "." is the cache folder itself, so the flat path and the chip path name
    // one file. The bytes are equal, and removing the flat "copy" would delete the only image.
    fs::create_directory_symlink(".", chip_cache);
    write_file(cache / "s3.bin", IMAGE);
    // The second run would find the image gone if the first had removed it.
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(manager.download_firmware(entry("s3.bin", "/s3.bin"), "esp32s3"), chip_cache / "s3.bin");
        EXPECT_EQ(read_file(chip_cache / "s3.bin"), IMAGE);
    }
}

TEST_F(FirmwarePeerTest, AFailedDownloadLeavesNoImage) {
    // Shorter than the 4000 ms for which the server holds back /stall.bin, so the limit ends that
    // case and not the server.
    manager.download_limits.stall = 1s;
    service.serve("/html.bin", "<html>not an image</html>");
    service.serve("/empty.bin", "");
    service.serve("/missing.bin", "gone", 404);
    service.cut("/cut.bin", IMAGE);
    service.stall("/stall.bin", IMAGE, 4000);
    service.serve("/good.bin", IMAGE);
    service.redirect("/to-http.bin", "http://127.0.0.6:9/good.bin");
    service.redirect("/to-file.bin", "file:///etc/passwd");
    struct Case {
        const char* name;
        std::string url;
        std::string reason_start;
    };
    // Where the reason is empty, an error is required but its wording is left open. 0x3C is the
    // "<" that opens the HTML page. The last three cases show that an image must come over https,
    // whether the catalogue or a redirect names the address.
    const Case cases[] = {
        {"not an image", service.url("/html.bin"), "the downloaded image a.bin failed its check: its first byte is 0x3C"},
        {"empty", service.url("/empty.bin"), "the downloaded image a.bin failed its check: it is empty"},
        {"404", service.url("/missing.bin"), "the server answered HTTP 404"},
        {"cut short", service.url("/cut.bin"), ""},
        {"stalled", service.url("/stall.bin"), "no data came for 1 s"},
        {"plain http", "http://127.0.0.6:9/good.bin", ""},
        {"redirect to http", service.url("/to-http.bin"), ""},
        {"redirect to a file", service.url("/to-file.bin"), ""},
    };
    for (const Case& c : cases) {
        const auto started = std::chrono::steady_clock::now();
        try {
            manager.download_firmware({{"file", "a.bin"}, {"url", c.url}}, "esp32s3");
            // Reached when no exception came, so a download that wrongly succeeds is reported with
            // its case's name.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const DownloadError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.reason_start, 0), 0u) << c.name << ": " << e.what();
        }
        EXPECT_LT(std::chrono::steady_clock::now() - started, 5s) << c.name;
        // No partial or renamed file may stay behind. is_empty throws for a missing folder, so the
        // manager must have created it even though the download failed.
        EXPECT_TRUE(fs::is_empty(chip_cache)) << c.name;
    }
}

TEST_F(FirmwarePeerTest, ATricklingServerIsGivenUpAtTheWholeBoundOrTheLeastRate) {
    // The bounds scaled down tenfold: the catalogue 2 s in all, a download 1 KiB/s over 1 s.
    manager.catalogue_limits = {1s, 1s, 2s};
    manager.download_limits.rate_window = 1s;
    const std::string document = dump_document({{"controllers", {{"esp32s3", S3_ENTRY}}}});
    // One byte every 100 ms keeps the 1 s stall limit from acting. The document is more than 80
    // bytes long and would take over 8 s, so the 2 s bound on the whole request has to end it.
    service.trickle(CATALOGUE_PATH, document, 1, 100);
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(manager.get_online_firmware("esp32s3"), std::nullopt);
    // Leaves 1.5 s over the bound for slow machines and is still far below the time the full reply
    // would take.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3500ms);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].rfind("❌ [FIRMWARE] Online database failed: ", 0), 0u) << lines[1];

    // The image has 4100 bytes, so at this rate it would take about 8 s. Data arrives every 200
    // ms, which satisfies the stall limit, and just the least rate can stop it.
    service.trickle("/slow.bin", IMAGE, 100, 200);     // 500 bytes a second
    service.trickle("/steady.bin", IMAGE, 1024, 100);  // 10 KiB a second, in pieces
    started = std::chrono::steady_clock::now();
    try {
        manager.download_firmware(entry("s3.bin", "/slow.bin"), "esp32s3");
        ADD_FAILURE() << "a trickle was taken";
    } catch (const DownloadError& e) {
        EXPECT_STREQ(e.what(), "less than 1024 bytes a second came for 1 s");
    }
    // Half the time the whole image would need, so the download must have been broken off.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 4s);
    EXPECT_TRUE(fs::is_empty(chip_cache));
    // Pauses between pieces are no reason to give up: this server averages well above 1024 bytes a
    // second.
    EXPECT_EQ(manager.download_firmware(entry("s3.bin", "/steady.bin"), "esp32s3"), chip_cache / "s3.bin");
}

TEST_F(FirmwarePeerTest, ABrokenCachedFileIsReplaced) {
    fs::create_directories(chip_cache);
    // Stands for a file cut off while being written. It starts with "h", which is the 0x68 in the
    // message below.
    write_file(chip_cache / "s3.bin", "half an ima");
    service.serve("/s3.bin", IMAGE);
    // A cached file that fails its check is treated as absent: it is fetched again and
    // overwritten, and the caller sees no error.
    EXPECT_EQ(manager.download_firmware(entry("s3.bin", "/s3.bin"), "esp32s3"), chip_cache / "s3.bin");
    EXPECT_EQ(read_file(chip_cache / "s3.bin"), IMAGE);
    EXPECT_EQ(lines.front(), "❌ [FIRMWARE] Image check failed: s3.bin: its first byte is 0x68, not the image magic 0xE9");

    // A redirect on the same https server is followed.
    fs::remove(chip_cache / "s3.bin");
    service.redirect("/latest.bin", service.url("/s3.bin"));
    // The image is stored under the entry's file name, not under the name in the URL it was asked
    // for.
    EXPECT_EQ(manager.download_firmware(entry("s3.bin", "/latest.bin"), "esp32s3"), chip_cache / "s3.bin");
}

}  // namespace
