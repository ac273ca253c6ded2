/*
 * Keeps a fixed table of biotopes and derives from it the names, places, steps and profiles the
 * other templates code asks for. Lookups go by key through a linear search, and an unknown key
 * gives a fallback name or an empty step list instead of an error. Steps and profiles are built
 * anew on each call, so a caller may edit them without touching the table. The two channel helpers
 * at the end work on the lists they are handed, whatever their source.
 */
#include "templates/biotope_templates.h"

#include <algorithm>
#include <optional>

#include "model/channels.h"

namespace korvelt {

namespace {

using Levels = std::vector<int>;

// `minute` counts from midnight, so 480 is 08:00; the levels stand in channel order, K5 last.
struct Row {
    long long minute;
    Levels levels;
};

struct Biotope {
    std::string key, slot_name;
    BiotopePlace place;
    // Without a value the levels stay as the table has them, which is not the same as a cap of 0.
    std::optional<int> blue_cap;
    std::vector<Row> rows;
};

// The table copies this row when it is first built, so the first biotopes() call must come after
// this file's namespace-scope constants are initialised.
const Levels LIGHT_OFF = {0, 0, 0, 0, 0};

const std::vector<Biotope>& biotopes() {
    // Built once, on the first call, and constant from then on, so pointers and references into it
    // stay valid while the program runs.
    static const std::vector<Biotope> table = {
        {"amazonas",
         "Amazonas-Wildnis-PRO",
         {-3.119, -60.0217, "Manaus, Brazil"},
         20,
         {{0, LIGHT_OFF},
          {480, LIGHT_OFF},
          {600, {90, 85, 40, 30, 20}},
          {750, {30, 25, 10, 10, 15}},
          {870, {90, 85, 40, 30, 20}},
          {1020, {40, 60, 80, 20, 10}},
          {1260, {0, 0, 0, 0, 15}},
          {1380, LIGHT_OFF}}},
        {"marine_coral",
         "Marine-Coral-PRO",
         {-18.2871, 147.6992, "Great Barrier Reef"},
         std::nullopt,
         {{0, LIGHT_OFF},
          {540, {0, 0, 0, 0, 50}},
          {660, {100, 30, 10, 40, 100}},
          {1140, {100, 30, 10, 40, 100}},
          {1200, {0, 0, 0, 0, 80}},
          {1320, {0, 0, 0, 0, 10}},
          {1380, LIGHT_OFF}}},
        {"malawi_cichlid",
         "Malawi-Cichlid-PRO",
         {-11.6063, 34.2954, "Nkhata Bay, Malawi"},
         std::nullopt,
         {{0, LIGHT_OFF},
          {600, LIGHT_OFF},
          {720, {85, 20, 5, 10, 60}},
          {1140, {85, 20, 5, 10, 60}},
          {1200, {20, 5, 0, 0, 35}},
          {1260, LIGHT_OFF}}},
        {"tanganjika",
         "Tanganjika-Rock-PRO",
         {-4.8769, 29.6267, "Kigoma, Tanganyika"},
         std::nullopt,
         {{0, LIGHT_OFF},
          {600, LIGHT_OFF},
          {720, {95, 10, 0, 5, 75}},
          {1140, {95, 10, 0, 5, 75}},
          {1200, {10, 0, 0, 0, 45}},
          {1260, LIGHT_OFF}}},
        {"asia_blackwater",
         "Asia-Blackwater-PRO",
         {-0.0022, 109.3414, "Kapuas Stream, Borneo"},
         15,
         {{0, LIGHT_OFF},
          {480, LIGHT_OFF},
          {600, {35, 90, 65, 15, 10}},
          {750, {15, 30, 20, 5, 5}},
          {870, {35, 90, 65, 15, 10}},
          {1020, {10, 50, 75, 5, 0}},
          {1260, {0, 5, 0, 0, 8}},
          {1380, LIGHT_OFF}}},
        {"aquascaping",
         "High-Tech-Aquascape-PRO",
         {35.0116, 135.7681, "Kyoto, Japan"},
         100,
         {{0, LIGHT_OFF},
          {660, LIGHT_OFF},
          {750, {100, 100, 100, 100, 100}},
          {1170, {100, 100, 100, 100, 100}},
          {1230, LIGHT_OFF}}},
    };
    return table;
}

// The result points into the static table; callers must test it for null before use.
const Biotope* find_biotope(std::string_view key) {
    for (const Biotope& b : biotopes())
        if (b.key == key) return &b;
    return nullptr;
}

}  // namespace

const std::vector<std::string>& biotope_keys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> out;
        for (const Biotope& b : biotopes()) out.push_back(b.key);
        return out;
    }();
    return keys;
}

std::string template_slot_name(std::string_view key) {
    const Biotope* b = find_biotope(key);
    return b ? b->slot_name : "Template-PRO";
}

BiotopePlaces biotope_places() {
    BiotopePlaces places;
    for (const Biotope& b : biotopes()) places[b.key] = b.place;
    return places;
}

std::vector<StepPtr> template_steps(std::string_view key) {
    std::vector<StepPtr> steps;
    const Biotope* b = find_biotope(key);
    if (!b) return steps;
    for (const Row& row : b->rows) {
        auto step = std::make_shared<Step>(row.minute, row.levels);  // a list of its own
        // The cap only lowers a level: under amazonas' cap of 20 a K5 of 20 stays, and 25 would
        // become 20. No row of the table exceeds its cap at present.
        if (b->blue_cap && step->brightness[NUM_CH - 1] > *b->blue_cap) step->brightness[NUM_CH - 1] = *b->blue_cap;
        steps.push_back(std::move(step));
    }
    return steps;
}

ModePtr make_template_mode(const std::string& key) {
    auto mode = std::make_shared<Mode>(template_slot_name(key));
    mode->description = "Preset template for " + key + " aquariums.";
    mode->template_id = key;
    mode->source_template = mode->name;
    mode->steps = template_steps(key);
    mode->is_uploaded = false;
    return mode;
}

// Each channel's maximum is taken on its own, so the result can be a mix that no single step
// shows: amazonas gives 90, 85, 80, 30, 20, with K3 from minute 1020 and the others from 600.
// Levels beyond NUM_CH are ignored.
std::vector<int> channel_peaks(const std::vector<StepPtr>& steps) {
    std::vector<int> peaks(NUM_CH, 0);
    for (const StepPtr& step : steps)
        for (size_t i = 0; i < peaks.size() && i < step->brightness.size(); ++i)
            peaks[i] = std::max(peaks[i], step->brightness[i]);
    return peaks;
}

// Names count from 1 while the list counts from 0, and the result has as many entries as the list.
ChannelLevels channel_targets(const std::vector<int>& levels) {
    ChannelLevels targets;
    for (size_t i = 0; i < levels.size(); ++i) targets.emplace_back("Channel " + std::to_string(i + 1), levels[i]);
    return targets;
}

}  // namespace korvelt
