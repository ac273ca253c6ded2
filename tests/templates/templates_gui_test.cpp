// The biotope templates on the real main window: the template buttons and the slot
// buttons' configurator, its apply, and the controller's active template chosen and
// deleted against the fake controller.

#include "support/dialog_driver.h"  // first: gtest before X11

#include "support/event_loop_gaps.h"

#include <filesystem>
#include <fstream>

#include "app/vantor_app.h"
#include "editor/day_schedule_editor.h"
#include "sidebars/mode_sidebar.h"
#include "sidebars/right_sidebar.h"
#include "support/fake_controller.h"
#include "support/studio_test.h"
#include "templates/active_template.h"
#include "tk/events.h"
#include "ui/check_box.h"
#include "ui/radio_button.h"
#include "ui/slider.h"
#include "util/process.h"

using namespace korvelt;
using namespace korvelt::testing;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

// The minute is raised before each step is made, so the first step sits at minute 120: two level
// lists give steps at 120 and 240. The lists are taken by value because the inner vectors are
// moved into the steps.
ModePtr profile(const std::string& name, std::vector<std::vector<int>> step_levels) {
    auto mode = std::make_shared<Mode>(name);
    long long minute = 0;
    for (auto& levels : step_levels) mode->steps.push_back(std::make_shared<Step>(minute += 120, std::move(levels)));
    return mode;
}

// Picks the descendants of one widget type, in the order descendants() yields them. Tests address
// the result by index, for example slider 4 for channel K3, so a new order of widgets in a window
// changes what those indexes mean.
template <class T>
std::vector<T> all_of(const ui::Widget& w) {
    std::vector<T> out;
    for (const ui::Widget& c : descendants(w))
        if (c.is<T>()) out.push_back(c.as<T>());
    return out;
}

class Templates : public StudioTest {
protected:
    // The base SetUp runs first because the next lines use app. A test begins with fading on and a
    // lone default Mode, which the first biotope click replaces instead of adding a second slot.
    void SetUp() override {
        StudioTest::SetUp();
        app->profile_fading_enabled = true;
        start_with({std::make_shared<Mode>()});
    }
    // A test that stops at a failed ASSERT leaves its windows open. Destroying the root's
    // Toplevels keeps such a leftover from being found by title in a later test.
    void TearDown() override {
        for (const ui::Widget& c : app->root.winfo_children())
            if (c.is<ui::Toplevel>()) c.as<ui::Toplevel>().destroy();
    }

    // Swaps the whole slot list and then selects slot 0, so the active profile comes from the new
    // list and not from the one just replaced. The list must hold at least one mode.
    static void start_with(std::vector<ModePtr> modes) {
        app->project->modes = std::move(modes);
        app->select_profile(app->project->modes, 0);
    }
    // Looked up by title on each call, and null when no such window is open, so tests check
    // is_null() before using it. A title changed in the program has to be changed here too.
    static ui::Toplevel configurator() { return window_titled(app->root, "⚙️ Interactive Template Configurator"); }
    static ui::Toplevel selector() { return window_titled(app->root, "◉ SET ACTIVE TEMPLATE"); }
    // Tk delivers the Button-3 press to the widget itself, 4 pixels in from its top left corner,
    // so the widget's own binding runs without the pointer being moved.
    static void right_click(const ui::Widget& w) {
        tk::call({"event", "generate", w.path(), "<Button-3>", "-x", 4, "-y", 4});
    }
    static std::vector<std::string> slot_names() {
        std::vector<std::string> out;
        for (const ModePtr& m : app->project->modes) out.push_back(m->name);
        return out;
    }

    // Runs `action`, which opens a message box, and answers the box with `button`; returns
    // the box's title and texts ("" when none opened).
    static std::string answer_box(const std::function<void()>& action, const std::string& button = "OK") {
        bool seen = false;
        std::string shown;
        // Armed before the action runs, because the action may not return until its box has been
        // answered. The title and texts are read before the press, while the box still exists.
        when_box_opens(
            app->root,
            [&](ui::Toplevel box) {
                shown = box.title();
                for (const std::string& t : label_texts(box)) shown += " | " + t;
                press(find_button(box, button));
            },
            &seen);
        action();
        // Covers a box that opens only after the action has returned. Without any box this waits
        // the full 8 seconds and the result stays empty.
        tk::pump_until([&] { return seen; }, 8s);
        return shown;
    }

    // The last line of the fake's answer must repeat the command's first word: "reply
    // /api/templates 404 {}" expects "ok reply". For a command of one word, such as "stop", find()
    // gives npos and substr() takes the whole line.
    static void script(const std::string& line) {
        EXPECT_EQ(fake->command(line).back(), "ok " + line.substr(0, line.find(' ')));
    }
};

TEST_F(Templates, ABiotopeClickMakesItsSlotOnceAndFadesTheControllerToItsPeaks) {
    press(app->right_sidebar->btn_marine);
    EXPECT_EQ(slot_names(), (std::vector<std::string>{"Marine-Coral-PRO"}));
    EXPECT_EQ(app->active_mode, app->project->modes[0]);
    EXPECT_EQ(app->curve_editor->mode, app->active_mode);
    // Seven is the number of steps in the marine_coral table; the default Mode that stood in this
    // slot is gone.
    EXPECT_EQ(app->active_mode->steps.size(), 7u);
    ASSERT_EQ(app->sidebar->mode_buttons.size(), 1u);
    EXPECT_EQ(app->sidebar->mode_buttons[0].cget("text").str(), "Slot 1: Marine-Coral-PRO");
    EXPECT_EQ(count_in_new_log("[INFO] Injecting new profile slot: 'Marine-Coral-PRO'..."), 1u);
    ASSERT_TRUE(app->biotope_gps_matrix);
    EXPECT_EQ(app->biotope_gps_matrix->at("marine_coral").name, "Great Barrier Reef");

    ASSERT_TRUE(tk::pump_until([&] { return count_in_new_log("✓ Transition complete. New light profile applied.") == 1; }, 9s))
        << new_log();
    // A fade may send several requests, so just the last one is compared: it has to hold the
    // highest value of each channel over the day. The list is kept as the baseline for the request
    // counts further down.
    const auto fades = fake->requests("/api/live_control");
    ASSERT_FALSE(fades.empty());
    EXPECT_EQ(fades.back().body, R"({"channels": [100, 30, 10, 40, 100]})");

    // The second click selects the slot and does nothing else.
    app->select_profile(app->project->modes, 0);
    press(app->right_sidebar->btn_marine);
    press(app->right_sidebar->btn_marine);
    EXPECT_EQ(slot_names().size(), 1u);
    // The predicate stays false, so this runs the event loop for the full 400 ms. A request sent
    // by mistake gets time to arrive before the count is compared.
    tk::pump_until([] { return false; }, 400ms);
    // Still the one line logged by the first click.
    EXPECT_EQ(count_in_new_log("Injecting"), 1u);
    EXPECT_EQ(fake->requests("/api/live_control").size(), fades.size());

    // With fading off the next biotope is made without a word to the controller.
    app->profile_fading_enabled = false;
    press(app->right_sidebar->btn_asia);
    // The lone slot is now a biotope and no longer the default profile, so it stays and the new
    // one is appended behind it.
    EXPECT_EQ(slot_names(), (std::vector<std::string>{"Marine-Coral-PRO", "Asia-Blackwater-PRO"}));
    EXPECT_EQ(app->active_mode->name, "Asia-Blackwater-PRO");
    EXPECT_EQ(app->sidebar->mode_buttons.size(), 2u);
    tk::pump_until([] { return false; }, 400ms);
    EXPECT_EQ(fake->requests("/api/live_control").size(), fades.size());
}

// Five slots are filled first, so the biotope has to be appended as a sixth. Its button text
// counts from 1 while active_slot_idx counts from 0, hence "Slot 6" and index 5.
TEST_F(Templates, ASixthSlotIsShownLikeTheOthers) {
    start_with({profile("A", {{1, 1, 1, 1, 1}}), profile("B", {{1, 1, 1, 1, 1}}), profile("C", {{1, 1, 1, 1, 1}}),
                profile("D", {{1, 1, 1, 1, 1}}), profile("E", {{1, 1, 1, 1, 1}})});
    app->profile_fading_enabled = false;
    press(app->right_sidebar->btn_scape);
    ASSERT_EQ(app->sidebar->mode_buttons.size(), 6u);
    EXPECT_EQ(app->sidebar->mode_buttons[5].cget("text").str(), "Slot 6: High-Tech-Aquascape-PRO");
    EXPECT_EQ(app->active_slot_idx, 5u);
}

TEST_F(Templates, RightClickOnTheCoralButtonOpensItsMatrixAndASliderMovesOnlyItsLabel) {
    app->profile_fading_enabled = false;
    right_click(app->right_sidebar->btn_marine);
    ui::Toplevel window = configurator();
    ASSERT_FALSE(window.is_null());
    // The right click follows the same slot rules as a left click: the profile is made first, then
    // its window opens.
    EXPECT_EQ(slot_names(), (std::vector<std::string>{"Marine-Coral-PRO"}));
    const std::vector<std::string> labels = label_texts(window);
    ASSERT_EQ(labels.size(), 16u);
    EXPECT_EQ(labels[0], "DYNAMIC PARAMETER MATRIX: Marine-Coral-PRO");
    // The window holds Tk's grab, so pointer input goes to it and not to the main window while it
    // is open.
    EXPECT_EQ(tk::call({"grab", "current"}), window.path());
    // Tk works out the layout when idle, so the size is not reliable until pending work has run.
    tk::call({"update"});
    EXPECT_EQ(window.winfo_width(), 540);
    EXPECT_EQ(window.winfo_height(), 600);

    const std::vector<std::string> start = {"06:30", "21:30", "100%", "30%", "10%", "40%", "100%"};
    // Picks the labels that show a slider's value: a clock text has its colon at index 2, as in
    // "06:30", and a level ends in a percent sign. The result has seven entries in slider order,
    // so entry i belongs to slider i.
    const auto values = [&] {
        std::vector<std::string> out;
        for (const std::string& t : label_texts(window))
            if (t.find(':') == 2 || (!t.empty() && t.back() == '%')) out.push_back(t);
        return out;
    };
    EXPECT_EQ(values(), start);
    // Sliders 0 and 1 set the start and end of the day and sliders 2 to 6 the five channels, which
    // is why channel colour 0 is expected on slider 2.
    const std::vector<ui::Slider> sliders = all_of<ui::Slider>(window);
    ASSERT_EQ(sliders.size(), 7u);
    EXPECT_EQ(sliders[2].cget("progress_color").str(), app->project->ch_colors[0]);
    press(sliders[4]);  // K3 to its left end
    std::vector<std::string> moved = start;
    moved[4] = "0%";
    EXPECT_EQ(values(), moved);
    // The left end of the start slider is minute 240, shown as 04:00. The K3 label has to keep its
    // 0% from the press before.
    press(sliders[0]);
    moved[0] = "04:00";
    EXPECT_EQ(values(), moved);
    EXPECT_EQ(app->active_mode->steps.size(), 7u) << "nothing changes before the apply";

    // Closed without the apply: the profile stays as it was.
    send_wm_delete(window);
    // The close request is handled in the event loop, so the window may still exist right after it
    // was sent.
    ASSERT_TRUE(tk::pump_until([&] { return !window.winfo_exists(); }, 2s));
    EXPECT_EQ(app->active_mode->steps.size(), 7u);
    EXPECT_TRUE(fake->requests("/api/live_control").empty());
}

TEST_F(Templates, TheSlotsMatrixAppliesWithFadingOffAndEveryStepJumps) {
    // The second step has two values, so it counts for the first two channels alone. The peaks are
    // 42, 43, 0, 100 and 80, and mode_fade makes the window open with its fading box ticked.
    ModePtr reef = profile("Marine Coral", {{42, 43, 0, 100, 80}, {10, 5}});
    reef->mode_fade = true;
    start_with({reef});
    ASSERT_EQ(app->sidebar->lbl_status_fade.cget("text").str(), "🌓 FADE ON");
    // Lets Tk lay out and draw the rebuilt slot button before an event is aimed at it. On slot
    // buttons the test uses Button-2, where the biotope buttons take Button-3.
    tk::call({"update"});
    tk::call({"event", "generate", app->sidebar->mode_buttons[0].path(), "<Button-2>", "-x", 4, "-y", 4});
    ui::Toplevel window = configurator();
    ASSERT_FALSE(window.is_null());
    EXPECT_EQ(label_texts(window)[0], "DYNAMIC PARAMETER MATRIX: Marine Coral");
    std::vector<std::string> percents;
    for (const std::string& t : label_texts(window))
        if (!t.empty() && t.back() == '%') percents.push_back(t);
    // The sliders move in steps of 5, so the peak 42 shows as 40% and 43 as 45%. A channel whose
    // peak is 0 starts at 50%, not at 0%.
    EXPECT_EQ(percents, (std::vector<std::string>{"40%", "45%", "50%", "100%", "80%"}));

    std::vector<ui::CheckBox> boxes = all_of<ui::CheckBox>(window);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[0].get());
    EXPECT_FALSE(boxes[1].get());
    press(boxes[0]);  // smooth fading off
    press(boxes[1]);  // weather on
    press(find_button(window, "💾 Apply Parameter Matrix"));
    // Checked without pumping the event loop: a successful apply closes the window before the
    // press returns.
    EXPECT_FALSE(window.winfo_exists());

    std::vector<long long> minutes;
    for (const StepPtr& s : reef->steps) {
        minutes.push_back(s->time_min);
        EXPECT_FALSE(s->fade);
    }
    // The day runs from 390 (06:30) to 1290 (21:30). Full light is reached 90 minutes after the
    // start, at 480, and left 90 minutes before the end, at 1200; the moonlight set at 1290 ends
    // an hour later, at 1350.
    EXPECT_EQ(minutes, (std::vector<long long>{0, 390, 480, 1200, 1290, 1350}));
    // The profile was built with a name and no template key, so this moonlight shows that "Marine
    // Coral" was matched to the marine_coral biotope.
    EXPECT_EQ(reef->steps[4]->brightness, (std::vector<int>{0, 0, 0, 0, 25})) << "moonlight for marine_coral";
    EXPECT_EQ(app->sidebar->lbl_status_fade.cget("text").str(), "🌓 JUMP ACTIVE");
    EXPECT_EQ(app->sidebar->lbl_status_weather.cget("text").str(), "🛰️ WEATHER ON");
    // The box in the window also turns off the application's own fading switch, which SetUp had
    // turned on.
    EXPECT_FALSE(app->profile_fading_enabled);
    EXPECT_EQ(count_in_new_log("[SUCCESS] 💾 Preset updated! Photoperiod: 06:30 to 21:30"), 1u);
    ASSERT_TRUE(fake->wait_for("/api/live_control", 1, 3s));
    // With fading off the new levels go out as one request. The extra 400 ms would reveal a second
    // one, such as the next step of a fade.
    tk::pump_until([] { return false; }, 400ms);
    const auto sent = fake->requests("/api/live_control");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, R"({"channels": [40, 45, 50, 100, 80]})");
}

TEST_F(Templates, AProfileWithoutStepsOpensNothingAndAFailedApplyKeepsTheWindow) {
    start_with({std::make_shared<Mode>("Empty"), profile("Tank", {{20, 20, 20, 20, 20}})});
    app->open_template_config_popup("empty", app->project->modes[0]);
    EXPECT_TRUE(configurator().is_null());

    app->open_template_config_popup("tank", app->project->modes[1]);
    ui::Toplevel window = configurator();
    ASSERT_FALSE(window.is_null());
    // Closed before the next one opens, since both windows carry the same title and configurator()
    // could find the old one.
    window.destroy();

    // Without the project's colours every channel bar is blue; a failed apply keeps the window.
    const std::vector<std::string> colours = app->project->ch_colors;
    // The colours are missing just while the window is being built and are put back straight
    // after, so the project is whole again for what follows.
    app->project->ch_colors.clear();
    app->open_template_config_popup("tank", app->project->modes[1]);
    app->project->ch_colors = colours;
    window = configurator();
    ASSERT_FALSE(window.is_null());
    const auto sliders = all_of<ui::Slider>(window);
    // Starts at 2 because the first two sliders set times and carry no channel colour.
    for (size_t k = 2; k < sliders.size(); ++k) EXPECT_EQ(sliders[k].cget("progress_color").str(), "#3399FF");
    // Destroying the second channel's slider makes the apply fail. The profile must still have its
    // single step afterwards, so the failure has to come before the steps are replaced.
    all_of<ui::Slider>(window)[3].destroy();
    press(find_button(window, "💾 Apply Parameter Matrix"));
    EXPECT_TRUE(window.winfo_exists());
    EXPECT_EQ(app->project->modes[1]->steps.size(), 1u);
    EXPECT_EQ(count_in_new_log("Preset updated"), 0u);
}

TEST_F(Templates, TheSelectorPreselectsTheActiveNameAndItsButtonPostsIt) {
    script(R"(reply /api/templates 200 {"templates": ["Day", "Night"], "active": "Night"})");
    script("reply /api/set_active_template 200 {}");
    press(app->btn_set_active);
    ui::Toplevel window = selector();
    ASSERT_FALSE(window.is_null());
    EXPECT_EQ(tk::call({"grab", "current"}), window.path());
    // One radio button per template, in the order of the controller's list; the one matching
    // "active" is selected when the window opens.
    const auto radios = all_of<ui::RadioButton>(window);
    ASSERT_EQ(radios.size(), 2u);
    EXPECT_EQ(radios[0].cget("text").str(), "Day");
    EXPECT_FALSE(radios[0].selected());
    EXPECT_TRUE(radios[1].selected());

    app->sidebar->ip_entry.erase(0, "end");
    app->sidebar->ip_entry.insert(0, "127.0.0.77");  // the choice still goes where the list came from
    press(find_button(window, "◉ SET ACTIVE TEMPLATE"));
    EXPECT_FALSE(window.winfo_exists());
    const auto posted = fake->requests("/api/set_active_template");
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].body, R"({"template": "Night"})");

    ui::Toplevel toast = window_titled(app->root, "SYSTEM");
    ASSERT_FALSE(toast.is_null());
    EXPECT_EQ(label_texts(toast), (std::vector<std::string>{"✓ TEMPLATE ACTIVATED\n\nNight"}));
    // Computed from the main window's current place and size, so the check holds wherever the
    // window manager has put it. The toast is 360 by 120 and centred on the main window.
    const auto [x, y] = toast_position(app->root.winfo_x(), app->root.winfo_y(), app->root.winfo_width(),
                                       app->root.winfo_height());
    EXPECT_EQ(toast.geometry(), "360x120+" + std::to_string(x) + "+" + std::to_string(y));
    // The clock starts when the toast is already up, so the measured time falls a little short of
    // its full life. Anything from 2.8 to 4 seconds passes.
    const auto shown = Clock::now();
    ASSERT_TRUE(tk::pump_until([&] { return !toast.winfo_exists(); }, 4s));
    EXPECT_GE(Clock::now() - shown, 2800ms);
}

TEST_F(Templates, ASlowControllerKeepsTheWindowAnsweringAndASecondPressIsRefused) {
    script(R"(reply /api/templates 200 {"templates": ["Day", "Night"], "active": "Night"})");
    script("reply /api/set_active_template 200 {}");
    script("delay /api/templates 700");
    script("delay /api/set_active_template 700");
    const std::string refused = "⚠️ [TEMPLATES] The controller is still being asked about its templates";
    // Timers are set before the press because the press does not return until the list has come.
    // At 250, 300 and 400 ms they fire inside the 700 ms delay, while the first request is still
    // open.
    tk::after(250, [] { press(app->btn_set_active); });
    // The deletion of the active template is under the same guard: no question, no request.
    bool question = false;
    tk::after(300, [] { press(app->btn_clear_hw); });
    // Looks 100 ms after the delete button was pressed. A question that did open is closed again,
    // so the test can run on and report it instead of waiting for an answer.
    tk::after(400, [&question] {
        const ui::Toplevel box = window_titled(app->root, "⚠️ Delete Active Template");
        question = !box.is_null();
        if (question) send_wm_delete(box);
    });
    // Created directly before the press so that the gaps it measures belong to this request. The
    // press waits for the controller, yet the event loop has to keep turning meanwhile.
    EventLoopGaps listing;
    press(app->btn_set_active);
    EXPECT_LT(listing.longest(), EventLoopGaps::LIMIT);
    ui::Toplevel window = selector();
    ASSERT_FALSE(window.is_null());
    EXPECT_EQ(all_of<ui::RadioButton>(window).size(), 2u);
    // One refusal for the second press of the template button and one for the delete button.
    EXPECT_EQ(count_in_new_log(refused), 2u);
    EXPECT_FALSE(question);
    EXPECT_TRUE(fake->requests("/api/delete_active_template").empty());

    const ui::Button confirm = find_button(window, "◉ SET ACTIVE TEMPLATE");
    // The button handle is captured by value. The second press comes 250 ms into the delayed
    // activation and adds the third refusal, without a second request.
    tk::after(250, [confirm] { press(confirm); });
    EventLoopGaps activating;
    press(confirm);
    EXPECT_LT(activating.longest(), EventLoopGaps::LIMIT);
    EXPECT_FALSE(window.winfo_exists());
    EXPECT_FALSE(window_titled(app->root, "SYSTEM").is_null());
    EXPECT_EQ(count_in_new_log(refused), 3u);
    EXPECT_EQ(fake->requests("/api/templates").size(), 1u);
    EXPECT_EQ(fake->requests("/api/set_active_template").size(), 1u);
    // Drops the scripted replies and delays, so they do not slow down a later test.
    fake->reset();
}

TEST_F(Templates, EveryFailureOfTheListShowsNoTemplates) {
    // In order: an error status, an empty list, a string where the list belongs, text that is no
    // JSON, JSON that is no object, and an answer that comes too late. The user sees the same box
    // for each.
    const char* scripts[] = {
        "reply /api/templates 404 {}",
        R"(reply /api/templates 200 {"templates": [], "active": null})",
        R"(reply /api/templates 200 {"templates": "Day", "active": "Day"})",
        "reply /api/templates 200 not json",
        "reply /api/templates 200 [1, 2]",
        "delay /api/templates 3600",
    };
    for (const char* line : scripts) {
        SCOPED_TRACE(line);
        fake->reset();
        script(line);
        const auto start = Clock::now();
        EXPECT_EQ(answer_box([] { press(app->btn_set_active); }),
                  "NO TEMPLATES | ⚡ NO TEMPLATES | ⚠️ Please upload a template first.");
        EXPECT_TRUE(selector().is_null());
        // One request per press: a failed list is not asked for again.
        EXPECT_EQ(fake->requests("/api/templates").size(), 1u);
        // Leaves room for the request to give up on the delayed answer, but not for a second try
        // after it.
        EXPECT_LT(Clock::now() - start, 4500ms);
    }

    // A field text that is no address reaches nobody; a blank one goes to the default address.
    fake->reset();
    app->sidebar->ip_entry.erase(0, "end");
    // The text begins with the fake's real host, so an address made by simply joining strings
    // would still reach the fake, under another path. The empty record list shows that nothing was
    // sent.
    app->sidebar->ip_entry.insert(0, fake->host() + "/api/reset?x=");
    EXPECT_NE(answer_box([] { press(app->btn_set_active); }).find("NO TEMPLATES"), std::string::npos);
    EXPECT_TRUE(fake->records().empty());
    app->sidebar->ip_entry.erase(0, "end");
    app->sidebar->ip_entry.insert(0, "   ");
    EXPECT_NE(answer_box([] { press(app->btn_set_active); }).find("NO TEMPLATES"), std::string::npos);
    // The blank field led to the default address, which is where the fake answers in these tests.
    EXPECT_EQ(fake->requests("/api/templates").size(), 1u);
}

TEST_F(Templates, AFailedActivationKeepsTheWindowOpen) {
    // The second template name contains a Tcl command that would create this file, and an
    // unmatched brace. If the name were evaluated as a script instead of shown as text, the file
    // would appear. A leftover from an earlier run is removed first.
    const std::string marker = (std::filesystem::temp_directory_path() / "korvelt_template_name_ran").string();
    std::filesystem::remove(marker);
    const std::string odd = "x[exec touch " + marker + "]{";
    // The reply names no active template, so neither radio button starts selected.
    script(R"(reply /api/templates 200 {"templates": ["Solo", ")" + odd + R"("]})");
    press(app->btn_set_active);
    ui::Toplevel window = selector();
    ASSERT_FALSE(window.is_null());
    auto radios = all_of<ui::RadioButton>(window);
    ASSERT_EQ(radios.size(), 2u);
    EXPECT_EQ(radios[1].cget("text").str(), odd);
    EXPECT_FALSE(radios[0].selected() || radios[1].selected());
    const ui::Button confirm = find_button(window, "◉ SET ACTIVE TEMPLATE");

    struct Case {
        std::string script, answer;
    };
    // The order matters: the first case needs both radio buttons unselected, and "stop" comes last
    // because the fake answers nothing after it until "resume".
    const Case cases[] = {
        {"", "NO SELECTION | ⚡ NO SELECTION | ⚠️ Please select a template."},
        {"reply /api/set_active_template 500 {}", "ACTIVE ERROR | ⚡ ACTIVE ERROR | ⚠️ ESP refused template activation."},
        {"html /api/set_active_template",
         "CONNECTION ERROR | ⚡ CONNECTION ERROR | no controller at " + fake->host() + " (its answer is an HTML page)"},
        {"stop", "CONNECTION ERROR | ⚡ CONNECTION ERROR | "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        if (!c.script.empty()) {
            radios[1].select();
            script(c.script);
        }
        const std::string shown = answer_box([&] { press(confirm); });
        // Compares the beginning alone, since the text after a refused connection depends on the
        // system's own message.
        EXPECT_EQ(shown.substr(0, c.answer.size()), c.answer);
        EXPECT_TRUE(window.winfo_exists());
        // The message box takes the grab while it is open; the selector must have it back once the
        // box is gone.
        EXPECT_EQ(tk::call({"grab", "current"}), window.path());
    }
    script("resume");
    const auto posted = fake->requests("/api/set_active_template");
    // Two of the four cases reach the controller, the 500 and the HTML answer. Without a selection
    // nothing is posted, and a stopped fake records nothing.
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].body, R"({"template": ")" + odd + R"("})");
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(Templates, TheDeleteAsksAndOnlyYesSendsOneDelete) {
    EXPECT_NE(answer_box([] { press(app->btn_clear_hw); }, "NO").find("⚠️ Delete Active Template"), std::string::npos);
    bool seen = false;
    // Closing the question through the window manager has to count as a no.
    when_box_opens(app->root, [](ui::Toplevel box) { send_wm_delete(box); }, &seen);
    press(app->btn_clear_hw);
    EXPECT_TRUE(seen);
    // Time for a delete sent by mistake to arrive before the record is checked.
    tk::pump_until([] { return false; }, 300ms);
    EXPECT_TRUE(fake->requests("/api/delete_active_template").empty());

    answer_box([] { press(app->btn_clear_hw); }, "YES");
    // Waits for the request and then for its log line, since the press may return before the
    // controller has answered.
    ASSERT_TRUE(fake->wait_for("/api/delete_active_template", 1, 3s));
    ASSERT_TRUE(tk::pump_until([&] { return count_in_new_log("✓ Success: Active JSON schedules purged") == 1; }, 3s));
    const auto sent = fake->requests("/api/delete_active_template");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "DELETE");
}

// The DISABLED_ prefix makes gtest skip this unless disabled tests are asked for. It captures the
// X root window with ImageMagick's import into the build folder and so needs that program.
TEST_F(Templates, DISABLED_ScreenshotsOfTheConfiguratorAndTheSelector) {
    app->profile_fading_enabled = false;
    right_click(app->right_sidebar->btn_amazonas);
    // Draws the window completely before the picture is taken.
    tk::call({"update"});
    const auto dir = std::filesystem::path(KORVELT_BINARY_DIR);
    EXPECT_EQ(run_process({"import", "-window", "root", (dir / "template_configurator.png").string()}).exit_code, 0);
    configurator().destroy();
    script(R"(reply /api/templates 200 {"templates": ["Amazonas-Wildnis-PRO", "Marine-Coral-PRO", "Night"], "active": "Marine-Coral-PRO"})");
    press(app->btn_set_active);
    tk::call({"update"});
    EXPECT_EQ(run_process({"import", "-window", "root", (dir / "template_selector.png").string()}).exit_code, 0);
}

}  // namespace
