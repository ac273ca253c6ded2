// The biotope templates without a display: the tables, the configurator's six-step day,
// the slot rules of a template click and what the configurator's apply does to the
// profiles and views, against a host that records every call.

#include <gtest/gtest.h>

#include <stdexcept>
#include <system_error>

#include "templates/active_template.h"
#include "templates/biotope_templates.h"
#include "templates/preset_apply.h"
#include "templates/quick_template.h"
#include "templates/template_configurator.h"

using namespace korvelt;

namespace {

// Steps are shared pointers, so comparing the lists directly would compare addresses. This and
// levels() pull out plain values that EXPECT_EQ can compare and print.
std::vector<long long> minutes(const std::vector<StepPtr>& steps) {
    std::vector<long long> out;
    for (const StepPtr& s : steps) out.push_back(s->time_min);
    return out;
}

std::vector<std::vector<int>> levels(const std::vector<StepPtr>& steps) {
    std::vector<std::vector<int>> out;
    for (const StepPtr& s : steps) out.push_back(s->brightness);
    return out;
}

// Steps are an hour apart from midnight, with the same low levels: three steps sit at minutes 0,
// 60 and 120. Such days are easy to tell from a template's day after a replacement.
ModePtr named(const std::string& name, int steps = 1) {
    auto mode = std::make_shared<Mode>(name);
    for (int i = 0; i < steps; ++i) mode->steps.push_back(std::make_shared<Step>(i * 60, std::vector<int>{10, 10, 10, 10, 10}));
    return mode;
}

// The main window as the templates see it: the project, the active profile, the editor's
// profile and one line per call.
class RecordingHost : public TemplatesHost {
public:
    // A null widget, as these tests run without a display.
    ui::Widget window() const override { return {}; }
    Project& slot_project() override { return project; }
    ModePtr active_mode() const override { return active; }
    void set_active_slot(size_t index, ModePtr mode) override {
        calls.push_back("active " + std::to_string(index));
        active = std::move(mode);
    }
    // The call is noted before the throw, and the throw comes before active changes. A test can
    // therefore see that the selection was tried and that active was set by something else. An
    // index past the end throws too, through at().
    void select_slot(size_t index) override {
        calls.push_back("select " + std::to_string(index));
        if (select_throws) throw std::runtime_error("no such slot");
        active = project.modes.at(index);
    }
    void rebuild_slot_list() override { calls.push_back("slots"); }
    ModePtr editor_mode() const override { return editor; }
    // A null profile is noted as "-", so the record tells a redraw with nothing from no redraw at
    // all.
    void redraw_editor_with(const ModePtr& mode) override { calls.push_back("redraw " + (mode ? mode->name : "-")); }
    void show_steps_of(const ModePtr& mode) override { calls.push_back("steps " + (mode ? mode->name : "-")); }
    // Cut to whole minutes to keep the expected text simple: 0.0 becomes "light 0".
    void show_light_at(double minute) override { calls.push_back("light " + std::to_string(static_cast<int>(minute))); }
    void update_global_status_indicators() override { calls.push_back("indicators"); }
    void store_biotope_places(const BiotopePlaces& p) override { places = p; }
    bool profile_fading_enabled() const override { return fading; }
    void set_profile_fading_enabled(bool on) override { fading = on; }
    // Throws the kind of error std::thread raises when no thread can be started. A failed fade is
    // not added to fades.
    void fade_led_channels(const ChannelLevels& targets, double seconds) override {
        if (fade_throws) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        fades.push_back({targets, seconds});
    }
    void send_live_override(const Json& channels) override {
        if (override_throws) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        overrides.push_back(channels);
    }
    std::string controller_address() const override { return "127.0.0.1"; }
    void delete_active_template() override { calls.push_back("delete"); }
    void log_message(const std::string& message, const std::string& level) override {
        log.push_back(level + " " + message);
    }

    Project project;
    ModePtr active, editor;
    // Fading starts switched on and nothing fails; a test turns on the single failure it wants to
    // see.
    bool fading = true, select_throws = false, fade_throws = false, override_throws = false;
    // Calls and log lines are kept apart, so tests check the order within each list but not the
    // order between the two.
    std::vector<std::string> calls, log;
    std::vector<std::pair<ChannelLevels, double>> fades;
    std::vector<Json> overrides;
    // Optional, so that places which were not stored can be told from an empty set.
    std::optional<BiotopePlaces> places;
};

std::vector<std::string> names(const Project& p) {
    std::vector<std::string> out;
    for (const ModePtr& m : p.modes) out.push_back(m->name);
    return out;
}

}  // namespace

TEST(BiotopeTemplates, EachKeyBuildsItsProfileAndItsPeakMix) {
    struct Case {
        std::string key, name;
        std::vector<long long> minutes;
        std::vector<int> peaks;
    };
    // The peaks are the highest value of each channel over the day. The last key, "marine",
    // matches no biotope: it gets the general name, no steps, and therefore peaks of 0.
    const Case cases[] = {
        {"amazonas", "Amazonas-Wildnis-PRO", {0, 480, 600, 750, 870, 1020, 1260, 1380}, {90, 85, 80, 30, 20}},
        {"marine_coral", "Marine-Coral-PRO", {0, 540, 660, 1140, 1200, 1320, 1380}, {100, 30, 10, 40, 100}},
        {"malawi_cichlid", "Malawi-Cichlid-PRO", {0, 600, 720, 1140, 1200, 1260}, {85, 20, 5, 10, 60}},
        {"tanganjika", "Tanganjika-Rock-PRO", {0, 600, 720, 1140, 1200, 1260}, {95, 10, 0, 5, 75}},
        {"asia_blackwater", "Asia-Blackwater-PRO", {0, 480, 600, 750, 870, 1020, 1260, 1380}, {35, 90, 75, 15, 10}},
        {"aquascaping", "High-Tech-Aquascape-PRO", {0, 660, 750, 1170, 1230}, {100, 100, 100, 100, 100}},
        {"marine", "Template-PRO", {}, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const ModePtr mode = make_template_mode(c.key);
        EXPECT_EQ(mode->name, c.name);
        EXPECT_EQ(mode->description, "Preset template for " + c.key + " aquariums.");
        EXPECT_EQ(mode->template_id, c.key);
        EXPECT_EQ(mode->source_template, c.name);
        EXPECT_EQ(mode->is_uploaded, false);
        EXPECT_EQ(minutes(mode->steps), c.minutes);
        for (const StepPtr& s : mode->steps) EXPECT_TRUE(s->fade);
        EXPECT_EQ(channel_peaks(mode->steps), c.peaks);
    }
    // Rows naming one value list still get lists of their own.
    const ModePtr amazon = make_template_mode("amazonas");
    // Steps 2 and 4 of this day hold the same levels. Writing to one must change neither the other
    // nor the table behind them, which the freshly built profile below confirms.
    amazon->steps[2]->brightness[0] = 1;
    EXPECT_EQ(amazon->steps[4]->brightness[0], 90);
    EXPECT_EQ(make_template_mode("amazonas")->steps[2]->brightness[0], 90);
    EXPECT_EQ(levels(template_steps("asia_blackwater"))[6], (std::vector<int>{0, 5, 0, 0, 8}));
    const std::vector<StepPtr> short_list = {std::make_shared<Step>(0, std::vector<int>{42, 7}),
                                             std::make_shared<Step>(60, std::vector<int>{3, 9, 1})};
    // Lists shorter than five channels are allowed: channel 1 is max(42, 3) = 42, channel 2 is
    // max(7, 9) = 9, channel 3 has the single value 1, and channels without a value count as 0.
    EXPECT_EQ(channel_peaks(short_list), (std::vector<int>{42, 9, 1, 0, 0}));
    EXPECT_EQ(biotope_places().at("tanganjika").name, "Kigoma, Tanganyika");
    // Turns a list by position into levels by name, counting channels from 1.
    EXPECT_EQ(channel_targets({1, 2, 3, 4, 5}),
              (ChannelLevels{{"Channel 1", 1}, {"Channel 2", 2}, {"Channel 3", 3}, {"Channel 4", 4}, {"Channel 5", 5}}));
}

TEST(BiotopeTemplates, TheConfiguratorsDayHasSixStepsAndMoonlightForFiveBiotopes) {
    // Times are minutes of the day: s is the start and e the end. The expected moonlight depends
    // on both the key and blue_peak.
    struct Case {
        long long s, e;
        std::string key;
        int blue_peak;
        std::vector<long long> minutes;
        int moon;
        std::string last_time;
    };
    // Minutes come from start and end: for 240 and 1080 they are 0, 240, 240+90=330, 1080-90=990,
    // 1080 and 1080+60=1140. Moonlight is the blue peak but at most 25, so 80 gives 25 and 10
    // stays 10; "aquascaping" and unknown keys get none. The last step may pass midnight without
    // wrapping: 1380+60 is 1440, shown as 24:00.
    const Case cases[] = {
        {390, 1290, "amazonas", 80, {0, 390, 480, 1200, 1290, 1350}, 25, "22:30"},
        {240, 1080, "marine_coral", 25, {0, 240, 330, 990, 1080, 1140}, 25, "19:00"},
        {660, 1380, "malawi_cichlid", 10, {0, 660, 750, 1290, 1380, 1440}, 10, "24:00"},
        {390, 1410, "tanganjika", 0, {0, 390, 480, 1320, 1410, 1470}, 0, "24:30"},
        {390, 1290, "asia_blackwater", 30, {0, 390, 480, 1200, 1290, 1350}, 25, "22:30"},
        {390, 1290, "aquascaping", 80, {0, 390, 480, 1200, 1290, 1350}, 0, "22:30"},
        {390, 1290, "my_tank", 80, {0, 390, 480, 1200, 1290, 1350}, 0, "22:30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const auto steps = preset_matrix_steps({c.s, c.e, {60, 50, 40, 30, c.blue_peak}}, c.key, false);
        EXPECT_EQ(minutes(steps), c.minutes);
        const std::vector<int> peaks = {60, 50, 40, 30, c.blue_peak}, off(5, 0);
        // Dark at midnight and at the start, the peaks twice for the plateau, moonlight on the
        // fifth channel alone at the end, then dark again.
        EXPECT_EQ(levels(steps), (std::vector<std::vector<int>>{off, off, peaks, peaks, {0, 0, 0, 0, c.moon}, off}));
        EXPECT_EQ(steps.back()->time_str(), c.last_time);
        for (const StepPtr& s : steps) EXPECT_FALSE(s->fade);
    }
    // The last argument reaches the steps unchanged; the key "x" is unknown and does not matter
    // here.
    EXPECT_TRUE(preset_matrix_steps({390, 1290, {1, 2, 3, 4, 5}}, "x", true)[3]->fade);
}

TEST(BiotopeTemplates, SliderValuesAndTheToastAreWorkedOutInWholeNumbers) {
    struct Case {
        double value;
        long long from, to;
        int steps;
        long long expected;
    };
    // A slider snaps to the nearest of its equal steps. From 240 to 660 in 28 steps each is 15
    // wide, so 405 is step 11 and 404.9999 rounds up to it. From 0 to 100 in 20 steps, 42 is 8.4
    // steps and becomes 40, while 43 is 8.6 and becomes 45. Values outside the range end at its
    // limits: 150 gives 100 and -5 gives 0.
    const Case cases[] = {{405, 240, 660, 28, 405}, {404.9999, 240, 660, 28, 405}, {42, 0, 100, 20, 40},
                          {43, 0, 100, 20, 45},     {0, 0, 100, 20, 0},          {150, 0, 100, 20, 100},
                          {-5, 0, 100, 20, 0},      {1410, 1080, 1410, 22, 1410}, {1094.9, 1080, 1410, 22, 1095}};
    for (const Case& c : cases) EXPECT_EQ(step_value(c.value, c.from, c.to, c.steps), c.expected) << c.value;
    EXPECT_EQ(clock_text(step_value(405, 240, 660, 28)), "06:45");

    // Centres a 360 by 120 toast on the window: 100 + 1550/2 - 180 = 695 and 50 + 1020/2 - 60 =
    // 500. Width 1551 gives the same x because the half is cut to 775. A window smaller than the
    // toast gives negative values, which are kept.
    EXPECT_EQ(toast_position(100, 50, 1550, 1020), (std::pair<long long, long long>{695, 500}));
    EXPECT_EQ(toast_position(100, 50, 1551, 1020), (std::pair<long long, long long>{695, 500}));
    EXPECT_EQ(toast_position(0, 0, 200, 100), (std::pair<long long, long long>{-80, -10}));
}

TEST(QuickTemplate, SlotRulesFollowTheProjectAsItIs) {
    struct Case {
        std::string name;
        std::vector<ModePtr> modes;
        std::string key;
        std::vector<std::string> after;
        size_t active;
    };
    // A slot is replaced in one situation: it is the sole slot and is called "Modus 1", even if it
    // already has steps. Otherwise the biotope is appended, and names are compared with regard to
    // case.
    const Case cases[] = {
        {"a lone Modus 1 with steps is replaced", {named("Modus 1", 3)}, "amazonas", {"Amazonas-Wildnis-PRO"}, 0},
        {"Modus 1 and one more: a third slot",
         {named("Modus 1"), named("Reef")},
         "amazonas",
         {"Modus 1", "Reef", "Amazonas-Wildnis-PRO"},
         2},
        {"five slots: a sixth",
         {named("A"), named("B"), named("C"), named("D"), named("E")},
         "aquascaping",
         {"A", "B", "C", "D", "E", "High-Tech-Aquascape-PRO"},
         5},
        {"another case is another name",
         {named("amazonas-wildnis-pro")},
         "amazonas",
         {"amazonas-wildnis-pro", "Amazonas-Wildnis-PRO"},
         1},
        {"a lone slot of another name stays", {named("Modus 2")}, "tanganjika", {"Modus 2", "Tanganjika-Rock-PRO"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingHost host;
        host.project.modes = c.modes;
        EXPECT_TRUE(apply_quick_template(host, c.key));
        EXPECT_EQ(names(host.project), c.after);
        // Compares pointers, so the active profile has to be the very object in the project and
        // not a copy.
        EXPECT_EQ(host.active, host.project.modes[c.active]);
        const std::string selected = "select " + std::to_string(c.active);
        // The slot list is rebuilt before the selection, so the new slot has its button when it is
        // selected. The host's editor holds no profile here, which is why the redraw is noted with
        // "-" while the step list names the new profile.
        EXPECT_EQ(host.calls, (std::vector<std::string>{"slots", selected, "redraw -", "steps " + c.after[c.active], "light 0"}));
        EXPECT_EQ(host.log, (std::vector<std::string>{"info [INFO] Injecting new profile slot: '" + c.after[c.active] + "'..."}));
        ASSERT_EQ(host.fades.size(), 1u);
        // The preview fade is asked to last 5 seconds.
        EXPECT_EQ(host.fades[0].second, 5.0);
        ASSERT_TRUE(host.places);
        EXPECT_EQ(host.places->size(), 6u);
    }
}

TEST(QuickTemplate, ASecondClickOnlySelectsAndUnknownKeysShareOneSlot) {
    RecordingHost host;
    host.project.modes = {named("Modus 1")};
    apply_quick_template(host, "marine_coral");
    // Leaves six of the seven steps. They must still be six after the second click, which shows
    // that an existing slot is not built anew.
    host.project.modes[0]->steps.pop_back();  // edited by the user meanwhile
    // Emptied so that the checks below see the second click alone.
    host.calls.clear(), host.log.clear(), host.fades.clear(), host.places.reset();
    apply_quick_template(host, "marine_coral");
    // The profile is made active before the slot is selected; the failed selection further down
    // relies on this order.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"active 0", "select 0"}));
    EXPECT_EQ(host.project.modes[0]->steps.size(), 6u);
    EXPECT_TRUE(host.log.empty());
    EXPECT_TRUE(host.fades.empty());
    EXPECT_FALSE(host.places);

    // An unknown key: no steps, so no fade; a later unknown key selects the same slot.
    apply_quick_template(host, "marine");
    const ModePtr pro = host.project.modes.back();
    EXPECT_EQ(pro->name, "Template-PRO");
    EXPECT_EQ(pro->template_id, "marine");
    EXPECT_TRUE(pro->steps.empty());
    EXPECT_TRUE(host.fades.empty());
    host.calls.clear();
    // Slots are found by name, and unknown keys share the name "Template-PRO". The slot therefore
    // keeps the template_id of the key that created it.
    apply_quick_template(host, "something_else");
    EXPECT_EQ(host.calls, (std::vector<std::string>{"active 1", "select 1"}));
    EXPECT_EQ(host.project.modes.size(), 2u);
    EXPECT_EQ(host.active, pro);

    // A failed selection still leaves the found profile active.
    host.select_throws = true;
    // The exception from select_slot is caught inside apply_quick_template, which still returns
    // true. Active was set by the call before it.
    EXPECT_TRUE(apply_quick_template(host, "marine_coral"));
    EXPECT_EQ(host.active, host.project.modes[0]);
}

TEST(QuickTemplate, TheFadePreviewFollowsTheSwitchAndSurvivesAFailure) {
    RecordingHost on;
    on.project.modes = {named("Modus 1")};
    apply_quick_template(on, "amazonas");
    ASSERT_EQ(on.fades.size(), 1u);
    // The fade is given the day's peaks, not the levels of its first step.
    EXPECT_EQ(on.fades[0].first, (ChannelLevels{{"Channel 1", 90}, {"Channel 2", 85}, {"Channel 3", 80},
                                                {"Channel 4", 30}, {"Channel 5", 20}}));

    RecordingHost off;
    off.project.modes = {named("Modus 1")};
    // The switch affects the preview alone: the slot is still made and filled.
    off.fading = false;
    apply_quick_template(off, "amazonas");
    EXPECT_EQ(off.project.modes[0]->name, "Amazonas-Wildnis-PRO");
    EXPECT_TRUE(off.fades.empty());

    RecordingHost failing;
    failing.project.modes = {named("Modus 1")};
    failing.fade_throws = true;
    // A failed fade is printed to standard output and not logged through the host, so the output
    // is captured for this one call.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(apply_quick_template(failing, "asia_blackwater"));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[⚠️ Template-Fade Fail] "), std::string::npos) << out;
    EXPECT_EQ(failing.active->name, "Asia-Blackwater-PRO");
    // The single line is the note about the new slot; the failure adds none.
    EXPECT_EQ(failing.log.size(), 1u);
}

TEST(PresetApply, TheTargetGetsTheDayAndItsNamesakesTheSwitches) {
    RecordingHost host;
    // The twin shares the target's name and stands before it in the project, so the test shows
    // that the target is told from its namesake by object and not by name.
    const ModePtr target = named("Reef", 8), twin = named("Reef", 2), other = named("Other", 2);
    host.project.modes = {twin, target, other};
    host.editor = target;
    apply_preset_matrix(host, target, "marine_coral", {390, 1290, {70, 20, 10, 30, 90}}, false, {false, true});

    // The eight old steps are gone, replaced as a whole by the six of the new day.
    EXPECT_EQ(minutes(target->steps), (std::vector<long long>{0, 390, 480, 1200, 1290, 1350}));
    EXPECT_EQ(target->steps[4]->brightness, (std::vector<int>{0, 0, 0, 0, 25}));
    EXPECT_EQ(target->is_uploaded, false);
    // The switches go to each profile of the project with the target's name. The day itself does
    // not: the twin keeps its own two steps.
    for (const ModePtr& m : {target, twin}) {
        EXPECT_EQ(m->mode_fade, false);
        EXPECT_EQ(m->smooth_fading, false);
        EXPECT_EQ(m->weather_sync, true);
        EXPECT_EQ(m->has_weather, true);
    }
    EXPECT_EQ(twin->steps.size(), 2u);
    EXPECT_FALSE(other->weather_sync);
    EXPECT_FALSE(host.fading);
    // The editor shows the target, so it is redrawn with its new steps. The status indicators come
    // last, after the switches have changed.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"slots", "redraw Reef", "steps Reef", "indicators"}));
    // The chosen levels are sent at once as a plain array in channel order.
    EXPECT_EQ(host.overrides, (std::vector<Json>{Json::array({70, 20, 10, 30, 90})}));
    EXPECT_EQ(host.log, (std::vector<std::string>{"ok [SUCCESS] 💾 Preset updated! Photoperiod: 06:30 to 21:30"}));
}

TEST(PresetApply, AnEditorOnAnotherProfileKeepsItAndAFailedOverrideIsOnlyPrinted) {
    RecordingHost host;
    const ModePtr target = named("Reef", 3), shown = named("Other", 2);
    // Although it is no longer in the project, the target still receives its new day; the profile
    // that is left has another name and keeps its settings.
    host.project.modes = {shown};  // the target's slot was deleted while the window was open
    host.editor = shown;
    host.override_throws = true;
    testing::internal::CaptureStdout();
    apply_preset_matrix(host, target, "amazonas", {240, 1410, {1, 2, 3, 4, 5}}, true, {true, false});
    // As with the fade, a failed override goes to standard output. The apply is complete all the
    // same and logs its success line.
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[⚠️ Live-Sync] "), std::string::npos) << out;
    EXPECT_EQ(minutes(target->steps), (std::vector<long long>{0, 240, 330, 1320, 1410, 1470}));
    EXPECT_TRUE(target->steps[1]->fade);
    EXPECT_FALSE(shown->mode_fade);
    EXPECT_EQ(shown->steps.size(), 2u);
    EXPECT_TRUE(host.fading);
    // The views follow the profile in the editor, so the user keeps seeing "Other" and not the
    // profile just applied.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"slots", "redraw Other", "steps Other", "indicators"}));
    EXPECT_EQ(host.log, (std::vector<std::string>{"ok [SUCCESS] 💾 Preset updated! Photoperiod: 04:00 to 23:30"}));

    // Without an editor the step list shows the target.
    RecordingHost bare;
    apply_preset_matrix(bare, target, "amazonas", {390, 1290, {1, 2, 3, 4, 5}}, true, {});
    // A null editor profile means there is nothing to redraw, so that call is left out.
    EXPECT_EQ(bare.calls, (std::vector<std::string>{"slots", "steps Reef", "indicators"}));
}
