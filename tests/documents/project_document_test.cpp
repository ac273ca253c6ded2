/*
 * Checks how a whole project file becomes a Project, and how the loaded project gives the target
 * of a live fade. load_project_from_json turns each entry of "modes" into a Mode, converting steps
 * loosely and dropping those it cannot use, while a document of the wrong shape fails altogether.
 * live_fade_target then works out channel levels at a minute. When a window is passed, the load
 * hands that target to the window, and an error from the window must not undo the load.
 */
#include <gtest/gtest.h>

#include "documents/profile_document.h"
#include "documents/project_document.h"
#include "documents_fixture.h"
#include "support/cpu_time.h"
#include "util/convert.h"
#include "util/safe_file.h"

using namespace korvelt;
using namespace korvelt::testing;

TEST(ProjectDocument, ConvertsStepsLooselyAndDropsTheBadOnes) {
    ScratchDir dir;
    // Five of the nine entries in Day survive. Those without a minute, with the minute "7.5", with
    // null values, and the bare 7 are dropped one by one without failing the load. A file's
    // active_mode of 1 ends up as 0 in the project.
    write_file(dir / "KI_x.json", R"({"active_mode": 1, "modes": [
        {"name": "Day", "steps": [
            {"minute": 600, "values": [10, 20]},
            {"minute": 90.9, "fade": 0},
            {"minute": "480", "fade": null, "values": "50"},
            {"values": [1, 2, 3, 4, 5]},
            {"minute": "7.5"},
            {"minute": 300, "values": null},
            {"minute": 300, "fade": "false", "values": [1, 2, 3, 4, 5, 6, 7]},
            {"minute": 700, "values": "1234567"},
            7
        ]},
        {"description": "Mine", "steps": {"minute": 1}},
        {"name": "Text steps", "steps": "abc"}
    ]})");
    const ProjectPtr project = load_project_from_json(dir / "KI_x.json");
    ASSERT_EQ(project->modes.size(), 3u);
    EXPECT_EQ(project->active_mode, 0u);
    const Mode& day = *project->modes[0];
    EXPECT_EQ(day.name, "Day");
    EXPECT_EQ(day.description, "Trelio Mini Preset");
    ASSERT_EQ(day.steps.size(), 5u);
    // The steps come out sorted by minute, 90, 300, 480, 600, 700, though the file starts with
    // 600. This differs from the profile document reader, which keeps the file's order.
    EXPECT_EQ(day.steps[0]->time_min, 90);
    EXPECT_FALSE(day.steps[0]->fade);
    EXPECT_EQ(day.steps[0]->brightness, (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(day.steps[1]->time_min, 300);
    EXPECT_TRUE(day.steps[1]->fade);  // the text "false" is true
    // A list of levels keeps its length here, seven or two, with no padding or cutting to five.
    // Only a missing "values" gives five zeros, and only a text is held to one level per channel.
    EXPECT_EQ(day.steps[1]->brightness.size(), 7u);
    EXPECT_EQ(day.steps[2]->time_min, 480);
    EXPECT_EQ(day.steps[2]->brightness, (std::vector<int>{5, 0}));  // a text's characters
    EXPECT_FALSE(day.steps[2]->fade);
    EXPECT_EQ(day.steps[3]->brightness, (std::vector<int>{10, 20}));
    EXPECT_EQ(day.steps[4]->brightness, (std::vector<int>{1, 2, 3, 4, 5}));  // a level per channel, no more
    EXPECT_EQ(project->modes[1]->name, "Unnamed_Slot");
    EXPECT_EQ(project->modes[1]->description, "Mine");
    // Steps given as an object or a text yield an empty list rather than an error; null or a
    // number in the same place fails the whole load.
    EXPECT_TRUE(project->modes[1]->steps.empty());
    EXPECT_TRUE(project->modes[2]->steps.empty());
    EXPECT_EQ(project->voltage, 12);
}

TEST(ProjectDocument, ALongTextOfLevelsOrStepsCostsNoMoreThanItsFirstCharacters) {
    ScratchDir dir;
    // Two texts of 1,500,000 digits make about 3 MB, which stays below the 4 MiB limit, so the
    // document is really read and converted.
    const std::string digits(1500000, '7');
    write_file(dir / "long.json", R"({"modes": [{"name": "Long", "steps": [{"minute": 60, "values": ")" + digits +
                                      R"("}]}, {"name": "Text", "steps": ")" + digits + R"("}]})");
    ProjectPtr project;
    // CPU time of the thread is measured, so waiting for the disk or for other processes weighs
    // little in the result.
    EXPECT_LT(thread_cpu_time_of([&] { project = load_project_from_json(dir / "long.json"); }).count(), 100);
    ASSERT_EQ(project->modes.size(), 2u);
    ASSERT_EQ(project->modes[0]->steps.size(), 1u);
    EXPECT_EQ(project->modes[0]->steps[0]->brightness, (std::vector<int>{7, 7, 7, 7, 7}));
    EXPECT_TRUE(project->modes[1]->steps.empty());
}

TEST(ProjectDocument, EmptyOrMissingModesGiveTheDefaultProfile) {
    ScratchDir dir;
    // A missing, null, empty or wrongly typed "modes" is treated alike: the project gets one
    // default profile, whose target is 0 on the five channels.
    for (const char* text : {"{}", R"({"modes": null})", R"({"modes": []})", R"({"modes": {"a": 1}})"}) {
        write_file(dir / "p.json", text);
        const ProjectPtr project = load_project_from_json(dir / "p.json");
        ASSERT_EQ(project->modes.size(), 1u) << text;
        EXPECT_EQ(project->modes[0]->name, "Modus 1");
        EXPECT_EQ(dump_compact(*live_fade_target(*project, LIVE_FADE_DEFAULT_MINUTE)),
                  R"({"Channel 1": 0, "Channel 2": 0, "Channel 3": 0, "Channel 4": 0, "Channel 5": 0})");
    }
}

TEST(ProjectDocument, BadDocumentsFailAsAWhole) {
    ScratchDir dir;
    EXPECT_THROW(load_project_from_json(dir / "missing.json"), FileReadError);
    // A folder in place of the file counts as a read failure, just like a missing file.
    EXPECT_THROW(load_project_from_json(dir.path()), FileReadError);
    struct Case {
        const char* text;
        bool json_error;
    };
    // Text that does not parse raises JsonTextError; JSON that parses but has the wrong shape
    // raises DocumentError. One bad mode is enough to refuse the document.
    for (const Case c : {Case{"{", true}, Case{"[]", false}, Case{R"({"modes": [1]})", false},
                         Case{R"({"modes": [{"steps": null}]})", false}, Case{R"({"modes": [{"steps": 3}]})", false}}) {
        write_file(dir / "p.json", c.text);
        if (c.json_error) {
            EXPECT_THROW(load_project_from_json(dir / "p.json"), JsonTextError) << c.text;
        } else {
            EXPECT_THROW(load_project_from_json(dir / "p.json"), DocumentError) << c.text;
        }
    }
    // Past 4 MiB no document is read, even one that is valid JSON.
    write_file(dir / "p.json", R"({"modes": []})" + std::string(MAX_JSON_TEXT_BYTES, ' '));
    EXPECT_THROW(load_project_from_json(dir / "p.json"), JsonTextError);
}

TEST(ProjectDocument, LiveFadeTargetsTheFirstProfileAtTheMinute) {
    Project project;
    // The default minute 405 lies 105 of 200 minutes into the fade from 300 to 500, a share of
    // 0.525. Level 100 gives 52.5 and comes out as 52, 50 gives 26.25 and comes out as 26, and 20
    // gives 10.5 and comes out as 10.
    project.modes[0]->steps = {make_step(300, {0, 0, 0, 0, 0}), make_step(500, {100, 50, 20, 10, 0})};
    EXPECT_EQ(dump_compact(*live_fade_target(project, LIVE_FADE_DEFAULT_MINUTE)),
              R"({"Channel 1": 52, "Channel 2": 26, "Channel 3": 10, "Channel 4": 5, "Channel 5": 0})");
    // Fewer levels than channels: the missing channels target 0; a fade that cannot be computed gives nothing.
    project.modes[0]->steps = {make_step(0, {40, 30})};
    EXPECT_EQ(dump_compact(*live_fade_target(project, 405)),
              R"({"Channel 1": 40, "Channel 2": 30, "Channel 3": 0, "Channel 4": 0, "Channel 5": 0})");
    // Minute 405 now lies between two steps of two levels each. Padding with 0 applies to a single
    // step's levels, not to a fade between short ones, so no target comes back.
    project.modes[0]->steps.push_back(make_step(600, {1, 2}));
    EXPECT_FALSE(live_fade_target(project, 405).has_value());
}

namespace {

// A main window that records the fades asked of it; `broken` makes the fade throw.
struct RecordingWindow : ProjectLoadWindow {
    std::optional<double> minute;
    bool broken = false;
    std::vector<std::pair<std::string, double>> fades;  // compact target, seconds

    std::optional<double> current_timeline_minutes() const override { return minute; }
    void fade_led_channels(const Json& target, double duration_seconds) override {
        // Throws before recording, so a broken window leaves the list of fades as it was.
        if (broken) throw std::runtime_error("no controller");
        fades.emplace_back(dump_compact(target), duration_seconds);
    }
};

}  // namespace

TEST(ProjectDocument, ALoadWithAWindowFadesItToTheFirstProfileAndNothingOfTheFadeFailsTheLoad) {
    ScratchDir dir;
    write_file(dir / "KI_day.json", R"({"modes": [{"name": "Day", "steps": [
        {"minute": 300, "values": [0, 0, 0, 0, 0]}, {"minute": 500, "values": [100, 50, 20, 10, 0]}]},
        {"name": "Night", "steps": [{"minute": 0, "values": [9, 9, 9, 9, 9]}]}]})");

    RecordingWindow window;  // no timeline minute: 06:45
    ASSERT_TRUE(load_project_from_json(dir / "KI_day.json", &window));
    // Minute 500 falls exactly on the second step, so its levels come out in full. The 9s of Night
    // must not show up, since only the first profile sets the target.
    window.minute = 500;
    ASSERT_TRUE(load_project_from_json(dir / "KI_day.json", &window));
    ASSERT_EQ(window.fades.size(), 2u);
    EXPECT_EQ(window.fades[0].first, R"({"Channel 1": 52, "Channel 2": 26, "Channel 3": 10, "Channel 4": 5, "Channel 5": 0})");
    EXPECT_EQ(window.fades[1].first, R"({"Channel 1": 100, "Channel 2": 50, "Channel 3": 20, "Channel 4": 10, "Channel 5": 0})");
    EXPECT_EQ(window.fades[0].second, 5.0);

    // The exception from the window has to be caught inside the load, which still returns both
    // profiles. A file that cannot be read throws as usual, window or not.
    window.broken = true;
    const ProjectPtr loaded = load_project_from_json(dir / "KI_day.json", &window);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->modes.size(), 2u);
    EXPECT_TRUE(load_project_from_json(dir / "KI_day.json", nullptr));  // no main window: no fade
    EXPECT_THROW(load_project_from_json(dir / "missing.json", &window), FileReadError);
}
