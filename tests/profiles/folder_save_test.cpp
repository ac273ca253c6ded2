/*
 * Checks saving in two stages: plan_folder_save turns a typed name and a folder into a decision
 * without writing, and write_folder_save carries that plan out. The first test compares the
 * planned kind, file and message for a table of names. The second feeds plans straight into the
 * writer and compares the file on disk with the export document built from the same inputs.
 */
#include "profiles/folder_save.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/tk_fixture.h"

using namespace korvelt;
using korvelt::testing::read_file;
using korvelt::testing::ScratchDir;
using korvelt::testing::write_file;
namespace fs = std::filesystem;

TEST(FolderSave, PlansTheTypedNameLikeSaveAs) {
    ScratchDir dir;
    write_file(dir / "Old.json", "{}");
    struct Case {
        const char* typed;
        FolderSavePlan::Kind kind;
        const char* file;  // in the folder, for the kinds that write
    };
    using K = FolderSavePlan::Kind;
    // Blanks around the name and a .json ending in any case are dropped before ".json" is added,
    // so "  Reef.JSON " becomes Reef.json. A name with nothing left after that, or one that would
    // leave the folder, is refused. Old.json exists already, so "Old" has to ask.
    for (const Case& c : {Case{"  Reef.JSON ", K::Write, "Reef.json"},
                          {"Old", K::Ask, "Old.json"},
                          {"", K::Refused, ""},
                          {"   ", K::Refused, ""},
                          {".json", K::Refused, ""},
                          {"../escape", K::Refused, ""},
                          {"..", K::Refused, ""},
                          {"[exec touch x]", K::Write, "[exec touch x].json"}}) {
        const FolderSavePlan plan = plan_folder_save(c.typed, dir.path().string());
        EXPECT_EQ(plan.kind, c.kind) << c.typed;
        if (c.kind == K::Refused) {
            EXPECT_EQ(plan.box.kind, BoxMessage::Kind::Warning) << c.typed;
            EXPECT_EQ(plan.box.title, "Input Error");
        } else {
            EXPECT_EQ(plan.file, dir / c.file) << c.typed;
        }
    }
    EXPECT_EQ(plan_folder_save("Old", dir.path().string()).box.text,
              "Existing profile will be overwritten!\n\nOld.json\n\nContinue?");
}

TEST(FolderSave, WritesTheExportDocumentOrReportsTheFailure) {
    ScratchDir dir;
    Mode mode("Reef Day");
    mode.steps.push_back(std::make_shared<Step>(480, std::vector<int>{10, 20, 30, 40, 50}, true));
    const EffectSwitches switches{true, false, true, false, false, false};
    const AcclimValues acclim{Json(14.0), Json(0.0)};

    const FolderSaveOutcome out =
        write_folder_save(plan_folder_save("Night", dir.path().string()), &mode, switches, acclim);
    ASSERT_TRUE(out.saved) << out.box.text;
    EXPECT_EQ(out.box.title, "Success");
    EXPECT_EQ(read_file(dir / "Night.json"),
              profile_document_text(build_export_document(&mode, switches, acclim)));
    EXPECT_EQ(out.log.at(0).level, "ok");

    // The plan for a folder that does not exist still goes to the writer, which reports the
    // failure in its outcome and must not create the folder.
    const FolderSaveOutcome failed =
        write_folder_save(plan_folder_save("Night", (dir / "missing").string()), &mode, switches, acclim);
    EXPECT_FALSE(failed.saved);
    EXPECT_EQ(failed.box.title, "Crash Recovery");
    EXPECT_EQ(failed.box.text.rfind("Error while writing: ", 0), 0u) << failed.box.text;
    EXPECT_FALSE(fs::exists(dir / "missing"));
}
