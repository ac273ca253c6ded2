/*
 * Checks the reload of the autoload registry, which lists profile documents by slot. Each test
 * fills a data folder with documents and a registry, calls reload_autoload_profiles, and looks at
 * the returned project, the console lines and the registry file afterwards. The project is set
 * only when at least one profile loads and nothing fails; the registry is rewritten only when
 * entries were removed.
 */
#include <gtest/gtest.h>

#include "documents/profile_reload.h"
#include "documents_fixture.h"

using namespace korvelt;
using namespace korvelt::testing;
namespace fs = std::filesystem;

namespace {

struct ReloadFixture : ::testing::Test {
    DataFolder data;
    // The single step at minute 60 gives a valid timeline, and the returned path is the text a
    // registry entry needs as its "file". Name and profile go into paths and JSON unescaped, so
    // they must hold no quotes or backslashes.
    std::string doc(const std::string& name, const std::string& profile) {
        const std::string path = data.preset(name);
        write_file(path, R"({"profile_name": ")" + profile + R"(", "timeline": [{"minute": 60}]})");
        return path;
    }
    void registry(const std::string& slots) { write_file(data.paths.autoload_slots, R"({"slots": )" + slots + "}"); }
};

}  // namespace

TEST_F(ReloadFixture, NoRegistryChangesNothing) {
    const ReloadOutcome out = reload_autoload_profiles(data.paths.autoload_slots);
    EXPECT_FALSE(out.project);
    EXPECT_TRUE(has_line(out.console, "⚠ Keine autoload_slots.json gefunden"));
    EXPECT_FALSE(fs::exists(data.paths.autoload_slots));
}

TEST_F(ReloadFixture, CleansTheRegistryOnlyWhenSomethingWent) {
    const std::string a = doc("A.json", "Alpha"), b = doc("B.JSON", "Beta");
    const std::string text = data.preset("notes.txt");
    write_file(text, "x");
    // The registry's name wins over the document's, so A.json appears as First; without one, the
    // document's Beta is used. The extension is matched without regard to case, so B.JSON loads.
    registry(R"([{"slot": 3, "name": "First", "file": ")" + a + R"("}, {"slot": 7, "file": ")" + b +
             R"("}, {"slot": 9, "file": ")" + text + R"("}])");
    const std::string before = read_file(data.paths.autoload_slots);
    ReloadOutcome out = reload_autoload_profiles(data.paths.autoload_slots);
    ASSERT_TRUE(out.project);
    ASSERT_EQ(out.project->modes.size(), 2u);  // the .txt entry is skipped but stays
    EXPECT_EQ(out.project->modes[0]->name, "First");
    EXPECT_EQ(out.project->modes[1]->name, "Beta");
    EXPECT_EQ(out.project->modes[1]->steps.size(), 1u);
    EXPECT_EQ(read_file(data.paths.autoload_slots), before);  // numbers 3, 7, 9 stay in the file

    // The entry whose file is gone and the one without a "file" are removed, and the one left is
    // renumbered from 5 to 1. It had no name and gets none written, so the profile is called Alpha
    // after its document.
    registry(R"([{"slot": 1, "file": ")" + data.preset("gone.json") + R"("}, {"name": "no file"}, {"slot": 5, "file": ")" +
             a + R"("}])");
    out = reload_autoload_profiles(data.paths.autoload_slots);
    ASSERT_TRUE(out.project);
    EXPECT_TRUE(has_line(out.console, "🧹 AUTOLOAD ENTFERNT – PROFIL FEHLT: " + data.preset("gone.json")));
    EXPECT_EQ(dump_compact(data.registry()), R"({"slots": [{"slot": 1, "file": ")" + a + R"("}]})");
    EXPECT_EQ(out.project->modes[0]->name, "Alpha");
}

TEST_F(ReloadFixture, FailuresKeepTheProjectAndTheCleanUp) {
    const std::string a = doc("A.json", "Alpha");
    const std::string bad = data.preset("bad.json");
    // One unreadable document fails the whole reload, even though A.json before it is fine. A
    // registry of plain paths fails too. Neither case loses an entry, so the file must stay byte
    // for byte the same.
    write_file(bad, "{nope");
    for (const std::string& slots :
         {std::string(R"(["/p/A.json"])"), R"([{"file": ")" + a + R"("}, {"file": ")" + bad + R"("}])"}) {
        registry(slots);
        const std::string before = read_file(data.paths.autoload_slots);
        const ReloadOutcome out = reload_autoload_profiles(data.paths.autoload_slots);
        EXPECT_FALSE(out.project) << slots;
        EXPECT_TRUE(has_line(out.console, "❌ AUTOLOAD RELOAD ERROR: ")) << slots;
        EXPECT_EQ(read_file(data.paths.autoload_slots), before);
    }
    // Nothing gives a profile: no empty project is installed.
    registry(R"([{"file": ")" + data.preset("gone.json") + R"("}])");
    // The missing entry is still removed from the file although no project comes back, so the
    // clean-up does not depend on a successful load.
    const ReloadOutcome out = reload_autoload_profiles(data.paths.autoload_slots);
    EXPECT_FALSE(out.project);
    EXPECT_EQ(dump_compact(data.registry()), R"({"slots": []})");
}
