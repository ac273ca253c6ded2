// The step list's texts: row times and the title from the translations file.

#include <gtest/gtest.h>

#include "slots/step_list.h"
#include "support/tk_fixture.h"

using namespace korvelt;
using namespace korvelt::testing;

TEST(StepList, RowTimesUseFloorDivision) {
    for (const auto& [minute, text] : {std::pair<long long, const char*>{425, "⏱ 07:05"}, {0, "⏱ 00:00"},
                                       {1440, "⏱ 24:00"}, {1439, "⏱ 23:59"}, {-5, "⏱ -1:55"}})
        EXPECT_EQ(step_time_text(minute), text) << minute;
}

TEST(StepList, TheTitleComesFromTheTranslationsOfTheLanguage) {
    const std::string built_in = "── TIME POINTS (JSON SCHEDULE) ──";
    ScratchDir dir;
    const auto file = dir / "translations.json";
    EXPECT_EQ(step_list_title(file, "de"), built_in);  // no file

    write_file(file, R"({"de": {"lbl_timepoints_list": "── ZEITPUNKTE ──"}, "en": {"other": "x"}, "it": [1], "es": {"lbl_timepoints_list": 5}})");
    EXPECT_EQ(step_list_title(file, "de"), "── ZEITPUNKTE ──");
    EXPECT_EQ(step_list_title(file, "fr"), built_in);  // no "fr" object
    EXPECT_EQ(step_list_title(file, "en"), built_in);  // no key
    EXPECT_EQ(step_list_title(file, "it"), built_in);  // no object
    EXPECT_EQ(step_list_title(file, "es"), "5");       // a number shows as its text

    for (const char* text : {"{\"de\": ", "[\"de\"]", ""}) {
        write_file(file, text);
        EXPECT_EQ(step_list_title(file, "de"), built_in) << text;
    }
    std::filesystem::remove(file);
    std::filesystem::create_directories(file);  // a folder in its place
    EXPECT_EQ(step_list_title(file, "de"), built_in);
}
