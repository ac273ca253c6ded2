/*
 * Turns a fixed table of three lighting days into profile files and one list of slot entries. Each
 * day becomes a Mode whose document is written to the presets folder, and the same path then goes
 * into its slot entry.
 */
#include "support/typical_project.h"

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "documents/profile_document.h"
#include "documents/slot_registry.h"
#include "model/mode.h"
#include "support/tk_fixture.h"
#include "util/paths.h"

namespace korvelt::testing {

namespace fs = std::filesystem;

void write_typical_project(const AppPaths& paths) {
    struct Day {
        const char* name;
        std::vector<std::tuple<int, std::vector<int>, bool>> steps;
    } days[] = {
        {"Reef Day",
         {{360, {0, 0, 0, 0, 5}, true},     {420, {10, 5, 0, 0, 30}, true},   {480, {35, 20, 10, 5, 60}, true},
          {540, {60, 40, 20, 10, 80}, true}, {600, {80, 60, 30, 15, 90}, true}, {660, {95, 75, 35, 20, 95}, true},
          {720, {100, 80, 40, 25, 100}, true}, {780, {70, 70, 30, 20, 90}, false}, {900, {90, 75, 35, 20, 95}, true},
          {1020, {60, 50, 45, 15, 80}, true}, {1140, {20, 30, 60, 5, 50}, false}, {1260, {0, 0, 5, 0, 10}, true}}},
        {"Plants", {{480, {20, 40, 30, 10, 5}, true}, {720, {80, 90, 60, 40, 20}, true}, {1200, {0, 10, 20, 0, 0}, true}}},
        {"Moon", {{1320, {0, 0, 0, 0, 8}, true}, {300, {0, 0, 0, 0, 0}, false}}},
    };
    Json slots = Json::array();
    int number = 1;
    // Slot numbers start at 1 and follow the table, so Plants is slot 2. Steps are appended as
    // listed, without sorting: Moon keeps minute 1320 (22:00) ahead of 300 (05:00).
    for (const Day& day : days) {
        Mode mode(day.name);
        for (const auto& [minute, levels, fade] : day.steps) mode.steps.push_back(std::make_shared<Step>(minute, levels, fade));
        const fs::path file = paths.presets_dir / (std::string(day.name) + ".json");
        write_file(file, profile_document_text(build_profile_document(mode, day.name, {}, {})));
        registry_add(slots, number++, day.name, file.string());
    }
    // Written after the loop, once the array holds the entries of the three days.
    registry_write(paths.autoload_slots_path, slots);
}

}  // namespace korvelt::testing
