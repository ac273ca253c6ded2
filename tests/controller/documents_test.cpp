// The documents the studio uploads, byte for byte, and the USB prompt's address.

#include <gtest/gtest.h>

#include "controller/controller_commands.h"
#include "controller/repl_address.h"
#include "controller/upload_document.h"
#include "util/json_text.h"

using namespace korvelt;

namespace {

// Checks the functions that build the upload JSON and the parser that takes an address out of a
// USB prompt's reply, with no window or board running. The document tests share this mode, whose
// steps are out of time order, two of them at the same minute, and hold five, three and seven
// values, so that sorting, padding and cutting all show. Each call returns a fresh mode, which a
// test may change freely.
ModePtr reef_mode() {
    auto mode = std::make_shared<Mode>("Grünes Riff 🐠");
    mode->steps.push_back(std::make_shared<Step>(480, std::vector<int>{0, 30, 0, 0, 10}));
    mode->steps.push_back(std::make_shared<Step>(60, std::vector<int>{5, 6, 7}, false));
    mode->steps.push_back(std::make_shared<Step>(480, std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    return mode;
}

TEST(UploadDocument, ByteExactWithNamesUnescapedAndStepsInTimeOrder) {
    ModePtr mode = reef_mode();
    mode->smooth_fading = true;
    mode->thunderstorm = true;
    // The two steps at minute 480 keep their order behind the one at 60. Lists are brought to five
    // values: [5, 6, 7] becomes [5, 6, 7, 0, 0], and seven values lose the last two.
    EXPECT_EQ(dump_compact(upload_document(*mode)),
              "{\"software_version\": \"v3.1-FINAL\", \"template_id\": \"Grünes Riff 🐠\", "
              "\"profile_name\": \"Grünes Riff 🐠\", \"timestamp\": \"2026-07-28\", \"effects\": {"
              "\"fading\": {\"enabled\": true}, "
              "\"weather\": {\"enabled\": false, \"cloud_drift\": false, \"thunderstorm\": true}, "
              "\"moon\": {\"enabled\": false}, "
              "\"acclimation\": {\"enabled\": false, \"days\": 7.0, \"start_time\": 0.0}, "
              "\"seasonal\": {\"enabled\": false}, \"algae_guard\": {\"enabled\": false}}, \"timeline\": ["
              "{\"minute\": 60, \"fade\": false, \"values\": [5, 6, 7, 0, 0]}, "
              "{\"minute\": 480, \"fade\": true, \"values\": [0, 30, 0, 0, 10]}, "
              "{\"minute\": 480, \"fade\": true, \"values\": [1, 2, 3, 4, 5]}]}");
    // The steps themselves are untouched.
    EXPECT_EQ(mode->steps[1]->brightness.size(), 3u);
    EXPECT_EQ(upload_document(Mode())["timeline"], Json::array());
}

TEST(UploadDocument, SingleSlotCarriesItsStepsUnderCurves) {
    const ModePtr mode = reef_mode();
    const Json document = single_slot_document(*mode, 12);
    const std::string head = "{\"software_version\": \"v3.1-FINAL\", \"profile_name\": \"Grünes Riff 🐠\", \"voltage\": 12, ";
    EXPECT_EQ(dump_compact(document).substr(0, head.size()), head);
    EXPECT_EQ(document["curves"]["timeline"], timeline_entries(*mode));
    // A null voltage falls back to 12.
    EXPECT_EQ(single_slot_document(*mode, Json())["voltage"], 12);
    EXPECT_EQ(dump_compact(single_slot_document(*mode, 24.5)["voltage"]), "24.5");
}

TEST(UploadDocument, WindowFormsHaveTheEffectsOff) {
    const Json list = Json::array({Json{{"minute", 1}}, Json{{"minute", 2}}});
    const Json a = window_upload_document(list);
    EXPECT_EQ(a["profile_name"], "Korvelt_Slot");
    EXPECT_EQ(a["timeline"], list);
    EXPECT_FALSE(a.contains("template_id"));
    // No days or start time here, unlike the full upload document.
    EXPECT_EQ(dump_compact(a["effects"]["acclimation"]), R"({"enabled": false})");

    const Json b = window_upload_document(*reef_mode());
    EXPECT_EQ(b["profile_name"], "Grünes Riff 🐠");
    EXPECT_EQ(b["timeline"][0]["minute"], 60);
    EXPECT_EQ(b["effects"]["weather"]["thunderstorm"], false);
}

TEST(UploadDocument, ASnapshotOwnsItsSteps) {
    const ModePtr mode = reef_mode();
    const Mode copy = snapshot_of(*mode);
    // Steps are held by shared pointers, so copying the mode alone would share them and this 99
    // would appear in the snapshot.
    mode->steps[0]->brightness[1] = 99;
    EXPECT_EQ(copy.steps[0]->brightness[1], 30);
    EXPECT_EQ(copy.name, mode->name);
}

TEST(StationAddress, TheFirstMarkerWithAnAddressCountsTheEchoDoesNot) {
    // The echo leaves out the query's first two characters and its last one: 80 - 2 - 1 = 77. The
    // size check at the end guards this number when the query changes.
    const std::string echo = std::string(STATION_ADDRESS_QUERY.substr(2, 77)) + "\r\n";
    struct Case {
        std::string reply;
        std::optional<std::string> address;
    };
    const Case cases[] = {
        {"IP_NOW: 127.0.0.77\r\n>>> ", "127.0.0.77"},
        {echo + "IP_NOW: 127.0.0.77\r\n>>> ", "127.0.0.77"},
        {echo + "IP_NOW: 0.0.0.0\r\n>>> ", "ap"},
        {"IP_NOW:    \r\n>>> ", "ap"},
        {"IP_NOW:", "ap"},
        {echo + ">>> ", std::nullopt},
        {"Traceback (most recent call last)", std::nullopt},
        {"IP_NOW: 127.0.0\r\n", std::nullopt},
        {"IP_NOW: 127.0.0.77/api/reset#\r\n", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(station_address_in_reply(c.reply, "ap"), c.address) << c.reply;
    EXPECT_EQ(STATION_ADDRESS_QUERY.size(), 80u);
}

TEST(StationAddress, DottedIPv4) {
    for (const char* good : {"0.0.0.0", "127.0.0.77", "255.255.255.255"}) EXPECT_TRUE(is_dotted_ipv4(good)) << good;
    // The whole text has to match: four parts, each at most 255, with no trailing blank.
    for (const char* bad : {"", "1.2.3", "1.2.3.4.5", "256.1.1.1", "1.2.3.4 ", "a.b.c.d", "1..2.3", "1234.1.1.1"})
        EXPECT_FALSE(is_dotted_ipv4(bad)) << bad;
}

}  // namespace
