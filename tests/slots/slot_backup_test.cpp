// What the new-slot and copy commands make: the starter day, the copy, the backup's file
// name and its document.

#include <gtest/gtest.h>

#include "slots/slot_backup.h"
#include "slots/slot_modes.h"
#include "support/tk_fixture.h"

using namespace korvelt;
using namespace korvelt::testing;

// Characters outside the allowed set are dropped first, then blanks at the end are cut, then the
// remaining blanks become underscores. "Reef !" shows the order: without the "!" it ends in a
// blank, which is cut and so leaves no underscore.
TEST(SlotBackup, StemsKeepLettersDigitsBlanksUnderscoresAndDashes) {
    struct Case {
        const char* name;
        const char* stem;
    };
    // Leading blanks are kept as underscores, a tab is dropped and does not count as a blank, and
    // so is a byte that is not valid UTF-8. Letters outside ASCII stay. A name of which nothing
    // remains gets the fallback stem.
    for (const Case& c : {Case{"  Reef Tank #1  ", "__Reef_Tank_1"}, Case{"Reef Tank #1", "Reef_Tank_1"},
                          Case{"Reef !", "Reef"}, Case{"a/b", "ab"}, Case{"###", "custom_preset"},
                          Case{"", "custom_preset"}, Case{"Grüne Höhle", "Grüne_Höhle"}, Case{"Ψ-Tank_2", "Ψ-Tank_2"},
                          Case{"..\\..\\x.y", "xy"}, Case{"tab\there", "tabhere"}, Case{"🐟 Fish", "_Fish"},
                          Case{"bad\xff byte", "bad_byte"}}) {
        EXPECT_EQ(backup_stem(c.name), c.stem) << c.name;
    }
}

TEST(SlotBackup, TheDocumentMatchesTheGoldenFileByteForByte) {
    // The modes are picked for what the writer could get wrong: one without steps, quotes inside a
    // name, umlauts, steps out of time order, and a step with two levels where others have five.
    auto reef = std::make_shared<Mode>("Reef");
    auto cave = std::make_shared<Mode>("Ost \"Reef\"");
    cave->description = "Grüne Höhle";
    cave->steps.push_back(std::make_shared<Step>(1440, std::vector<int>{100, 0, 55, 7, 3}, false));
    cave->steps.push_back(std::make_shared<Step>(30, std::vector<int>{1, 2}, true));  // stored order, as stored
    const std::vector<ModePtr> modes{reef, cave, starter_mode("Tümpel 🐟")};

    ScratchDir dir;
    const auto file = write_slot_backup(dir.path(), "Tümpel 🐟", modes);
    EXPECT_EQ(file, dir / "Tümpel.json");  // the fish goes, then the blank before it
    EXPECT_EQ(read_file(file), read_file(std::filesystem::path(KORVELT_SOURCE_DIR) / "tests/slots/golden/slot_backup.json"));

    write_slot_backup(dir.path(), "Tümpel 🐟", {reef});  // the same name replaces the file
    // The count follows the list passed in, so the 1 shows that the earlier document with three
    // modes is gone.
    EXPECT_NE(read_file(file).find("\"active_slots\": 1"), std::string::npos);
    // The writer does not create the folder; the caller has to provide it.
    EXPECT_THROW(write_slot_backup(dir / "missing", "x", modes), std::exception);
}

TEST(SlotModes, TheCopyIsIndependentAndCarriesNoFlags) {
    // The name already ends in the suffix, and the copy adds another one without looking for it.
    auto source = std::make_shared<Mode>("Reef (Copy)");
    source->steps.push_back(std::make_shared<Step>(390, std::vector<int>{10, 20, 30, 40, 50}, false));
    source->template_id = "malawi";
    source->weather_sync = true;
    source->smooth_fading = true;

    const ModePtr copy = copy_of_mode(*source);
    EXPECT_EQ(copy->name, "Reef (Copy) (Copy)");
    // The source has no description, so the copy gets this default text.
    EXPECT_EQ(copy->description, "Trelio Mini Preset");
    EXPECT_FALSE(copy->template_id || copy->weather_sync || copy->smooth_fading);
    ASSERT_EQ(copy->steps.size(), 1u);
    // The steps must be new objects. Modes hold them by shared pointer, so copying the pointers
    // alone would let an edit of the copy change the source, which the lines below try with a
    // level and the fade flag.
    EXPECT_NE(copy->steps[0], source->steps[0]);
    copy->steps[0]->brightness[1] = 99;
    copy->steps[0]->fade = true;
    EXPECT_EQ(source->steps[0]->brightness[1], 20);
    EXPECT_FALSE(source->steps[0]->fade);

    source->description = "";  // an empty description is one
    EXPECT_EQ(copy_of_mode(*source)->description, "");

    const ModePtr fresh = starter_mode("New");
    EXPECT_EQ(fresh->description, "Custom Trelio Mini Preset");
    EXPECT_FALSE(fresh->template_id || fresh->weather_sync);
    ASSERT_EQ(fresh->steps.size(), 3u);
    EXPECT_EQ(fresh->steps[1]->time_min, 720);
    // The middle step has all five channels at 50, and the day reads 0 on all of them at midnight.
    EXPECT_EQ(fresh->steps[1]->brightness, std::vector<int>(5, 50));
    EXPECT_EQ(fresh->get_brightness_at(0), std::vector<int>(5, 0));
}
