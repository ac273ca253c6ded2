// The database annotator run as the maintainer runs it, against a folder of images and the
// esptool stand-in; its report and the document it writes are compared with golden files.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/tk_fixture.h"
#include "util/process.h"

using namespace korvelt;
using namespace korvelt::testing;
namespace fs = std::filesystem;

namespace {

// Starts the annotator binary as a child process in a scratch folder and compares what it prints
// and writes with golden files. The fixture builds a database folder, run() points the program at
// it through the environment, and steady() takes out what differs from run to run, so that whole
// texts can be compared. One test annotates a full set of images and then repeats the run over its
// own result. The other feeds in documents that must stay byte for byte as they were.
const fs::path GOLDEN = fs::path(KORVELT_SOURCE_DIR) / "tests/firmware/golden";
const std::string IMAGE = std::string("\xE9\x05\x02\x20", 4) + "micropython";

class AnnotatorTest : public ::testing::Test {
protected:
    ScratchDir scratch;
    fs::path database = scratch / "database";
    fs::path document = database / "firmware_database.json";

    // DATABASE_DIR names the scratch database unless `database_dir` says otherwise.
    ProcessResult run(const std::optional<std::string>& database_dir = std::nullopt) {
        ProcessOptions options;
        // A relative path in the program resolves inside the scratch folder, so the run with an
        // empty DATABASE_DIR cannot pick up a document from wherever the tests were started.
        options.cwd = scratch.path();
        // An empty string counts as a given value: run("") passes an empty DATABASE_DIR, while
        // run() falls back to the scratch database.
        options.set_env = {{"DATABASE_DIR", database_dir.value_or(database.string())},
                           {"KORVELT_ESPTOOL", std::string(KORVELT_SOURCE_DIR) + "/tests/peers/esptool_standin.sh"},
                           {"KORVELT_ESPTOOL_PYTHON", ""}};
        return run_process({KORVELT_FIRMWARE_ANNOTATOR_BINARY}, options);
    }
    // The loop has to come first, because it creates the database folder the document is copied
    // into. copy_file throws if the document already exists, so call this once per test.
    void lay_out_images() {
        for (const char* image : {"esp32s3/ESP32_GENERIC_S3-v1.23.0.bin", "esp32s3/broken-fail.bin", "esp32c61/c61.bin",
                                  "esp32/esp32-generic.bin", "esp32c3/unlisted.bin"}) {
            fs::create_directories((database / image).parent_path());
            write_file(database / image, IMAGE);
        }
        fs::copy_file(GOLDEN / "annotator_input.json", document);
    }
    // The text with the scratch folder and the run's time replaced by placeholders.
    std::string steady(std::string text) const {
        // Searching from the start again each time ends because the placeholder does not contain
        // the path it replaces.
        for (size_t at; (at = text.find(database.string())) != std::string::npos;)
            text.replace(at, database.string().size(), "$DATABASE_DIR");
        const size_t at = text.find("\"last_run\": \"");
        // 13 is the length of the searched key with its opening quote; the 19 characters after it
        // are the time.
        if (at != std::string::npos) text.replace(at + 13, 19, "<last run>");
        return text;
    }
};

TEST_F(AnnotatorTest, AnnotatesEveryListedImageAndReports) {
    lay_out_images();
    const ProcessResult first = run();
    ASSERT_EQ(first.exit_code, 0) << first.err;
    EXPECT_EQ(steady(first.out), read_file(GOLDEN / "annotator_report.txt"));
    const std::string written = read_file(document);
    EXPECT_EQ(steady(written), read_file(GOLDEN / "annotator_output.json"));
    EXPECT_NE(written.back(), '\n');
    // steady() hides the time, so its presence is checked here on the raw text.
    EXPECT_NE(written.find("\"last_run\": \"20"), std::string::npos);

    // Nothing changed: the second run writes the same document but for its time.
    const ProcessResult second = run();
    EXPECT_EQ(second.exit_code, 0);
    EXPECT_EQ(steady(read_file(document)), steady(written));
}

TEST_F(AnnotatorTest, RunsThatWriteNothing) {
    fs::create_directories(database);
    struct Case {
        const char* name;
        std::optional<std::string> document;
        int exit_code;
        std::string out;
    };
    // An empty `out` means that standard output is not compared for that case.
    const Case cases[] = {
        {"no working copy", std::nullopt, 1, "❌ Datei nicht gefunden: " + document.string() + "\n"},
        {"no controllers", R"({"database_version": "1", "controllers": {}})", 0, "❌ Keine Controller in der Datenbank gefunden.\n"},
        {"controllers absent", R"({"database_version": "1"})", 0, "❌ Keine Controller in der Datenbank gefunden.\n"},
        {"no JSON", "{\"controllers\": {", 1, ""},
        {"controllers a list", R"({"controllers": [1]})", 1, ""},
        {"firmwares an object",
         R"({"controllers": {"esp32": {"firmwares": {"file": "a.bin"}}}})", 1, ""},
    };
    for (const Case& c : cases) {
        fs::remove(document);
        if (c.document) write_file(document, *c.document);
        const ProcessResult result = run();
        EXPECT_EQ(result.exit_code, c.exit_code) << c.name;
        if (!c.out.empty()) {
            EXPECT_EQ(result.out, c.out) << c.name;
        }
        // A document that cannot be used is reported on standard error, a missing one on standard
        // output.
        if (c.exit_code == 1 && c.document) {
            EXPECT_EQ(result.err.rfind("❌ ", 0), 0u) << c.name << ": " << result.err;
        }
        if (c.document) {
            EXPECT_EQ(read_file(document), *c.document) << c.name << ": left byte for byte as it was";
        }
    }

    // The last case's document still lies in the database folder, yet the program must not find
    // it.
    const ProcessResult unset = run("");
    EXPECT_EQ(unset.exit_code, 1);
    EXPECT_EQ(unset.out, "❌ Datei nicht gefunden: firmware_database.json (DATABASE_DIR ist nicht gesetzt)\n");
}

}  // namespace
