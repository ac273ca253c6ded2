// Every road that records a profile document in the slot registry, followed by the next
// start: the slots that start shows. A saved slot never stays behind.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/slot_restore.h"
#include "documents/documents_fixture.h"
#include "documents/profile_import.h"
#include "documents/profile_save.h"
#include "documents/profile_save_as.h"
#include "documents/slot_registry.h"
#include "slots/profile_archive.h"

using namespace korvelt;
using namespace korvelt::testing;
namespace fs = std::filesystem;

namespace {

using Names = std::vector<std::string>;

// Tests register the first few of these in order. Lagune is second, so it is present with four and
// with five registered, which the refused LOAD relies on.
const Names TANKS = {"Riff", "Lagune", "Amazonas", "Malawi", "Tanganjika"};

// The name is pasted into the JSON unescaped, so it must contain no quotes or backslashes.
std::string profile(const std::string& name) {
    return R"({"profile_name": ")" + name + R"(", "timeline": [{"minute": 600, "values": [10, 20, 30, 40, 50]}]})";
}

// A data folder with saved tanks, plus the project restored from it. The roads change both the
// project and the registry file; next_start() then reads the file afresh, so it shows what was
// recorded on disk rather than what the running project holds.
struct Studio {
    DataFolder data;
    ProjectPtr project;  // the running studio's slots

    // The first `count` tanks saved in the presets folder and registered, in either form.
    Studio(std::size_t count, bool old_form) {
        Json slots = Json::array();
        for (std::size_t i = 0; i < count; ++i) {
            const std::string file = data.preset(TANKS[i] + ".json");
            write_file(file, profile(TANKS[i]));
            // The older form is a bare list of paths; the newer one stores a slot number, a name
            // and a file per entry, with numbers starting at 1.
            if (old_form) {
                slots.push_back(file);
            } else {
                registry_add(slots, static_cast<std::int64_t>(i + 1), TANKS[i], file);
            }
        }
        write_file(data.paths.autoload_slots, dump_document(Json{{"slots", slots}}));
        project = start().project;
    }
    // Const covers this object only: a restore may rewrite the registry file when it drops an
    // entry.
    RestoreResult start() const {
        return restore_registered_slots(data.paths.autoload_slots, 1.8e9, [](const std::string&) {});
    }
    // Restores into a temporary project and leaves the running one alone, so it can be called both
    // before and after a road.
    Names next_start() const {
        const RestoreResult restored = start();
        Names names;
        for (const ModePtr& mode : restored.project->modes) names.push_back(mode->name);
        return names;
    }
    // Puts a document outside the presets folder, for a LOAD to bring in. The file name and the
    // profile name are given separately.
    std::string elsewhere(const std::string& file, const std::string& name) const {
        fs::create_directories(data.dir / "shared");
        const std::string path = (data.dir / "shared" / file).string();
        write_file(path, profile(name));
        return path;
    }
    // The project owns the mode, so this pointer lasts only as long as the mode stays in it. Riff
    // comes first because the slots follow registry order.
    Mode* riff() const { return project->modes.at(0).get(); }
};

}  // namespace

TEST(SavedSlotsReturn, EveryRoadKeepsEverySavedSlotAtTheNextStart) {
    // One way of changing the registry: run performs it, and expected turns the names registered
    // before it into those the next start must show. The lambdas capture nothing, so plain
    // function pointers can hold them.
    struct Road {
        const char* what;
        void (*run)(Studio&);
        Names (*expected)(Names registered);
    };
    const Road roads[] = {
        {"SAVE AS on Riff",
         [](Studio& s) { ASSERT_TRUE(save_as("Riff Sommer", s.riff(), {}, {}, s.data.paths, s.project->modes).saved); },
         [](Names n) {
             n[0] = "Riff Sommer";  // the slot's entry follows it, in its place
             return n;
         }},
        {"LOAD applied",
         [](Studio& s) {
             ASSERT_EQ(import_profile(s.elsewhere("Diskus.json", "Diskus"), s.project, s.data.paths).status,
                       ImportOutcome::Status::Imported);
         },
         [](Names n) {
             // With five registered, the loaded document becomes a sixth slot.
             n.push_back("Diskus");
             return n;
         }},
        {"LOAD refused",
         [](Studio& s) {
             // The running project already has a slot called Lagune, and this document from
             // another folder carries the same name. The registry must stay the same byte for
             // byte, so in the older-form runs it may not be converted either.
             const std::string before = read_file(s.data.paths.autoload_slots);
             import_profile(s.elsewhere("Lagune.json", "Lagune"), s.project, s.data.paths);
             EXPECT_EQ(read_file(s.data.paths.autoload_slots), before);
         },
         [](Names n) { return n; }},
        {"SAVE on Riff",
         [](Studio& s) {
             // Makes Riff.json the last path before planning, since this road needs plan_save to
             // choose an overwrite.
             last_path_write(s.data.paths.last_path_file, s.data.preset("Riff.json"));
             const SavePlan plan = plan_save(s.riff(), s.data.paths);
             ASSERT_EQ(plan.kind, SavePlan::Kind::Overwrite);
             ASSERT_TRUE(perform_save(plan, s.riff(), {}, {}, s.data.paths, s.project->modes).saved);
         },
         [](Names n) {
             n.erase(n.begin());  // SAVE enters the saved document last
             n.push_back("Riff");
             return n;
         }},
    };
    for (const Road& road : roads) {
        // Four roads, two counts and two registry forms make 16 runs, each with its own Studio, so
        // no run sees files left by another.
        for (std::size_t count : {4u, 5u}) {
            for (bool old_form : {false, true}) {
                SCOPED_TRACE(std::string(road.what) + ", " + std::to_string(count) + " registered" +
                             (old_form ? ", older form" : ""));
                Studio studio(count, old_form);
                const Names registered(TANKS.begin(), TANKS.begin() + static_cast<long>(count));
                // Confirms the starting point, so that a mismatch after the road can be put down
                // to the road.
                ASSERT_EQ(studio.next_start(), registered);
                // A failed ASSERT inside a road returns only from its lambda, so the comparison
                // below still runs.
                road.run(studio);
                EXPECT_EQ(studio.next_start(), road.expected(registered));
            }
        }
    }
}

TEST(SavedSlotsReturn, OneDocumentUnderTwoSpellingsIsOneSlot) {
    Studio studio(2, false);
    write_file(studio.data.preset("Amazonas.json"), profile("Amazonas"));
    // The folder has to exist for "shared/.." to resolve in the path loaded below.
    fs::create_directories(studio.data.dir / "shared");
    const fs::path cwd = fs::current_path();
    fs::current_path(studio.data.dir.path());
    // A LOAD from a relative folder, then SAVE over the same document by its absolute path.
    const ImportOutcome loaded = import_profile("shared/../json-presets/Amazonas.json", studio.project, studio.data.paths);
    // Restored before the first assertion, because a failed ASSERT leaves the test at once and
    // later tests would inherit the changed folder.
    fs::current_path(cwd);
    ASSERT_EQ(loaded.status, ImportOutcome::Status::Imported);
    // The entry must hold the plain preset path, not the relative spelling that was passed in.
    EXPECT_EQ(studio.data.registry()["slots"].back()["file"], studio.data.preset("Amazonas.json"));

    Mode* amazonas = studio.project->modes.back().get();
    const SavePlan plan = plan_save(amazonas, studio.data.paths);
    ASSERT_EQ(plan.kind, SavePlan::Kind::Overwrite);
    ASSERT_TRUE(perform_save(plan, amazonas, {}, {}, studio.data.paths, studio.project->modes).saved);
    // Three slots, not four: the SAVE has to recognise the entry made by the LOAD as its own
    // document.
    EXPECT_EQ(studio.next_start(), (Names{"Riff", "Lagune", "Amazonas"}));
}

TEST(SavedSlotsReturn, ADeletionRemovesTheEntriesOfItsDocumentUnderAnySpellingAndNoOtherSlotsDocument) {
    Studio studio(2, false);
    // A registry of an older version: the same document once relative, once absolute.
    const std::string lagune = studio.data.preset("Lagune.json");
    // Relative to the test's current folder, which must stay the same until the registry has been
    // read again.
    const std::string relative = fs::relative(lagune).string();
    Json registry = studio.data.registry();
    registry_add(registry["slots"], 3, "Lagune", relative);
    write_file(studio.data.paths.autoload_slots, dump_document(registry));
    // Reloads the running slots from the edited registry, so modes 1 and 2 both show Lagune's
    // document.
    studio.project = studio.start().project;
    ASSERT_EQ(studio.next_start(), (Names{"Riff", "Lagune", "Lagune"}));

    // One of the two slots goes: the other still shows the document, so it stays.
    EXPECT_FALSE(own_document(studio.project->modes, *studio.project->modes[2]));
    // No other slot shows Riff's document, so it is returned as the slot's own.
    EXPECT_EQ(own_document(studio.project->modes, *studio.project->modes[0]), studio.project->modes[0]->document);

    // Only the absolute spelling is passed, yet the entry with the relative one has to go too.
    const ArchiveOutcome out =
        unregister_and_archive(studio.data.paths.autoload_slots, studio.data.dir / "archive", lagune);
    EXPECT_TRUE(out.archived);
    EXPECT_EQ(studio.next_start(), (Names{"Riff"}));
}
