// Both control panels built on a recording host: their fresh state, hover feedback and
// tooltips, the slot list, the caption lock, the Wi-Fi credentials box, the template and
// care switches, the row weights, and the right panel's direct upload to the fake controller.

#include "support/dialog_driver.h"  // first: gtest before X11

#include "support/event_loop_gaps.h"

#include <algorithm>
#include <chrono>
#include <map>

#include "sidebars/mode_sidebar.h"
#include "sidebars/right_sidebar.h"
#include "support/fake_controller.h"
#include "support/tk_fixture.h"
#include "ui/text_box.h"

using namespace korvelt;
using namespace korvelt::testing;

namespace {

// The tooltip window as the panels see it: what is open now, and every text shown.
class RecordingTooltips : public TooltipService {
public:
    // Whatever is open is closed first, so an empty text ends with no tooltip and is not counted
    // in shown. Tests use this to tell a hover without help from one with it.
    void show_tooltip(int, int, const std::string& text) override {
        hide_tooltip();
        if (text.empty()) return;
        open = text;
        ++shown;
    }
    void hide_tooltip() override { open.clear(); }
    std::string open;
    // Counts the texts shown and is not lowered by hiding, so it still tells after a leave whether
    // anything had appeared.
    int shown = 0;
};

// One host serves both panels. Each command a panel sends out is added to calls as a line of text,
// in order, so a test can compare a whole sequence; the public fields set what the panels get when
// they ask.
class PanelHost : public ModeSidebarHost, public RightSidebarHost {
public:
    TooltipService& tooltips() override { return tips; }
    // The table is read on each request, and a key it lacks gives "", which RecordingTooltips
    // treats as nothing to show.
    std::string tooltip_text(const std::string& key) const override {
        const auto it = tooltip_table.find(key);
        return it == tooltip_table.end() ? "" : it->second;
    }
    void log_message(const std::string& message, const std::string& level) override {
        // The "log " prefix and the level form the start of the line; PanelUpload::logs() picks
        // its lines by that prefix.
        calls.push_back("log " + level + " " + message);
    }
    std::string current_lang() const override { return lang; }
    void edit_step(const StepPtr&) override {}

    size_t active_slot() const override { return active; }
    // As the window does: the slot becomes active and the list is drawn again.
    void select_slot(size_t index) override {
        calls.push_back("select " + std::to_string(index));
        // The index must be set before the rebuild, because the new buttons take their colours
        // from active_slot(). The null check covers the time before the fixture has set left and
        // after it has cleared it.
        active = index;
        if (left) left->rebuild_profile_list(project);
    }
    void configure_slot_template(const std::string& key, const ModePtr& mode) override {
        // The mode's name is added only when there is a mode, so a null one is recorded as the key
        // alone.
        calls.push_back("configure " + key + (mode ? " " + mode->name : ""));
    }
    void ip_field_changed(const std::string& text) override { ip_text = text; }
    void start_hardware_setup() override { calls.push_back("setup"); }
    void setup_lab_override_button() override { calls.push_back("relabel"); }
    void open_wifi_popup() override { calls.push_back("wifi popup"); }
    void add_slot() override { calls.push_back("add"); }
    void rename_slot() override { calls.push_back("rename"); }
    void delete_slot() override { calls.push_back("delete"); }
    void copy_slot() override { calls.push_back("copy"); }
    void show_warning(const std::string& title, const std::string& message) override {
        calls.push_back("warning " + title + ": " + message);
    }
    // The trailing underscore keeps the flag apart from the member active, which is the slot
    // index.
    void update_ring(const std::string& state, bool active_) override {
        calls.push_back("ring " + state + (active_ ? " busy" : " idle"));
    }
    std::filesystem::path base_dir() const override { return "/nonexistent"; }

    // Clearing engine_present turns this into a null answer while the engine object and its
    // switches live on, so a test can take the engine away in mid-run.
    VerdigoEngine* care_engine() override { return engine_present ? &engine : nullptr; }
    void open_ai_prompt_dialog() override { calls.push_back("assistant"); }
    void toggle_acclimatization_mode() override { calls.push_back("acclim"); }
    void toggle_clouds_simulation() override { calls.push_back("clouds"); }
    void toggle_storm_simulation() override { calls.push_back("storm"); }
    void sync_with_tropical_weather() override { calls.push_back("weather"); }
    void apply_quick_template(const std::string& key) override { calls.push_back("template " + key); }
    void open_template_config_popup(const std::string& key) override { calls.push_back("configurator " + key); }
    bool has_project() const override { return project_loaded; }
    ModePtr active_mode() const override { return mode; }
    std::optional<std::string> controller_ip() const override { return ip; }

    // The care engine reports nowhere here.
    struct QuietEngineHost : CareEngineHost {
        void log_message(const std::string&, const std::string&) override {}
        void apply_algae_guard() override {}
    } engine_host;
    // The engine is built from engine_host, so that member has to stay declared before it.
    VerdigoEngine engine{engine_host};
    bool engine_present = true;

    RecordingTooltips tips;
    std::map<std::string, std::string> tooltip_table;
    std::string lang = "en";
    std::vector<std::string> calls;
    std::string ip_text;
    size_t active = 0;
    Project project;
    ModernModeSidebar* left = nullptr;
    // Answered by has_project() on its own; it is not derived from project, so filling or emptying
    // the modes does not change it.
    bool project_loaded = true;
    ModePtr mode;
    // Unset means that no controller address is known, and the upload then falls back to the
    // default-address setting.
    std::optional<std::string> ip;
};

ModePtr mode_named(const std::string& name, int steps) {
    auto mode = std::make_shared<Mode>(name);
    // Steps start at minute 480 and lie one minute apart: three steps give 480, 481 and 482. A
    // count of 0 gives the mode without steps that the slot list colours differently.
    for (int i = 0; i < steps; ++i) mode->steps.push_back(std::make_shared<Step>(480 + i, std::vector<int>{1, 2, 3, 4, 5}));
    return mode;
}

std::string text_of(const ui::Widget& w) { return w.cget("text").str(); }
std::string option(const ui::Widget& w, const char* name) { return w.cget(name).str(); }

// A generated event runs the bindings without moving the real pointer. Tk delivers it only to a
// window that is mapped, hence the update calls before hovering over something newly shown.
void enter(const ui::Widget& w) { tk::call({"event", "generate", w.path(), "<Enter>", "-rootx", 100, "-rooty", 100}); }
void leave(const ui::Widget& w) { tk::call({"event", "generate", w.path(), "<Leave>"}); }

// The Tk entry inside a kit entry, where its placeholder shows.
std::string inner_entry(const ui::Entry& entry) {
    // Looks at direct children only and returns the first of Tk class Entry, or "" when there is
    // none.
    for (const std::string& child : tk::split_list(tk::call({"winfo", "children", entry.path()})))
        if (tk::call({"winfo", "class", child}) == "Entry") return child;
    return "";
}

std::map<std::string, std::string> grid_info(const ui::Widget& w) {
    std::map<std::string, std::string> info;
    // Tk answers with a flat list of options and values, "-row 4 -column 0" and so on, which the
    // loop pairs up. For a widget that is not gridded the list is empty, so an empty map means
    // hidden.
    const auto words = tk::split_list(tk::call({"grid", "info", w.path()}));
    for (size_t i = 0; i + 1 < words.size(); i += 2) info[words[i]] = words[i + 1];
    return info;
}

class Panels : public TkTest {
protected:
    void SetUp() override {
        TkTest::SetUp();
        // The size is fixed because the row weight test later makes the window exactly 100 pixels
        // taller and measures where they go.
        tk::call({"wm", "geometry", top, "700x1000+0+0"});
        left = std::make_unique<ModernModeSidebar>(host, ui::Widget(top));
        // The host can learn of the panel only after the constructor has returned, so a slot
        // selected during construction would draw nothing again.
        host.left = left.get();
        left->frame.grid({{"row", 0}, {"column", 0}, {"sticky", "nsew"}});
        right = std::make_unique<RightProControlSidebar>(host, ui::Widget(top));
        right->frame.grid({{"row", 0}, {"column", 1}, {"sticky", "nsew"}});
        tk::call({"grid", "rowconfigure", top, 0, "-weight", 1});
        // Lays out and maps the widgets; without it the generated pointer events would not arrive.
        tk::call({"update"});
        // The left panel relabels its setup button 50 ms in; every test starts after that,
        // so that a slow run sees no call arrive in the middle of a test.
        ASSERT_TRUE(pump_until([&] { return std::count(host.calls.begin(), host.calls.end(), "relabel") == 1; }));
    }
    void TearDown() override {
        // Cleared before the Tk side is torn down, so that a late select_slot cannot rebuild a
        // list whose widgets are going away.
        host.left = nullptr;
        TkTest::TearDown();
    }
    // The host is declared first and so destroyed last: both panels are built on a reference to
    // it.
    PanelHost host;
    std::unique_ptr<ModernModeSidebar> left;
    std::unique_ptr<RightProControlSidebar> right;
};

TEST_F(Panels, AFreshLeftPanel) {
    EXPECT_EQ(left->ip_entry.get(), "127.0.0.1");  // the default-address setting
    // The panel reports its starting address as well, so the host knows it before anyone has
    // typed.
    EXPECT_EQ(host.ip_text, "127.0.0.1");
    // A Tk text widget ends its content with a newline of its own, so "\n" is what an empty log
    // reads as.
    EXPECT_EQ(left->log_box.get("1.0", "end"), "\n");
    EXPECT_EQ(text_of(left->gui_network_title), "");
    EXPECT_EQ(text_of(left->gui_network_ssid), "");
    EXPECT_EQ(text_of(left->lbl_gerat_header), "DEVICE");
    EXPECT_EQ(text_of(left->lbl_dev), "Vantor Trelio Mini (v3.0)");
    EXPECT_EQ(text_of(left->lbl_status_weather), "🛰️ WEATHER ON");
    EXPECT_EQ(text_of(left->lbl_status_fade), "🌓 FADE ON");
    EXPECT_EQ(text_of(left->btn_hw_setup), "🔌 Vantor Setup");
    EXPECT_EQ(option(left->btn_toggle_wifi_view, "state"), "disabled");
    EXPECT_EQ(text_of(left->lbl_zeit_title), "TIME STEPS (0)");
    EXPECT_FALSE(left->wifi_view_open);
    // The credentials box is built together with the panel but not gridded until it is opened.
    EXPECT_TRUE(grid_info(left->wifi_config_frame).empty());
    EXPECT_TRUE(left->mode_buttons.empty());

    // The setup button is relabelled once, 50 ms in (the fixture waits for it); its first
    // command is the setup.
    EXPECT_EQ(host.calls, std::vector<std::string>{"relabel"});
    // The button is pressed after its relabelling, so this also shows that the new caption left
    // the command in place.
    press(left->btn_hw_setup);
    press(left->btn_toggle_wifi_view);  // disabled: no dialog
    EXPECT_EQ(host.calls, (std::vector<std::string>{"relabel", "setup"}));

    // An emptied field shows the default as its grey placeholder and holds nothing.
    left->ip_entry.erase(0, "end");
    // The focus has to be outside the field for the placeholder to be seen.
    tk::call({"focus", "."});
    tk::call({"update"});
    EXPECT_EQ(left->ip_entry.get(), "");
    EXPECT_EQ(host.ip_text, "");
    // The kit's get() leaves the placeholder out, so the inner Tk entry is asked directly; it
    // holds the grey text as if it were content.
    EXPECT_EQ(tk::call({inner_entry(left->ip_entry), "get"}), "127.0.0.1");
}

TEST_F(Panels, TheLogViewTakesLinesButNoTyping) {
    const std::string text = left->log_box.text_path();
    // Key events go to the window that has the focus, and -force takes it even when another
    // application holds it.
    tk::call({"focus", "-force", text});
    tk::call({"update"});
    tk::call({"event", "generate", text, "<KeyPress>", "-keysym", "x"});
    tk::call({"update"});
    EXPECT_EQ(left->log_box.get("1.0", "end"), "\n");
    // In this state Tk ignores insertions from code as well as from the keyboard, so a writer of
    // log lines has to lift it for the moment of writing.
    EXPECT_EQ(tk::call({text, "cget", "-state"}), "disabled");
}

TEST_F(Panels, HoverFeedbackOnTheSetupButtonAndTheSlotCommands) {
    // The buttons are copied into the table, and a copy still addresses the same Tk widget, so
    // reading options through it shows what the panel did to the original.
    struct Case {
        ui::Button button;
        std::string enter_colour, leave_colour, tooltip;
    } cases[] = {
        {left->btn_hw_setup, "#00FF00", "#00CC66", ""},
        {left->btn_slot_new, "#00FF00", "#00CC66",
         "Create a fresh 5-channel JSON preset slot inside your active workspace"},
        {left->btn_slot_name, "#FFCC44", "#FFBB22", "Rename the currently active light profile slot in RAM"},
        {left->btn_slot_delete, "#FF0000", "#FF4444",
         "Wipe the active preset from workspace (Does not delete your hard backups!)"},
        {left->btn_slot_copy, "#FFFFFF", "#E8E8F0", "Duplicate active profile instantly to create variations safely"},
    };
    for (Case& c : cases) {
        // Each hover goes from border 1 to 2 and back, with the text colour changing alongside.
        // The setup button has an empty tooltip here because it changes its look only.
        enter(c.button);
        EXPECT_EQ(option(c.button, "border_width"), "2") << text_of(c.button);
        EXPECT_EQ(option(c.button, "text_color"), c.enter_colour) << text_of(c.button);
        EXPECT_EQ(host.tips.open, c.tooltip);
        leave(c.button);
        EXPECT_EQ(option(c.button, "border_width"), "1");
        EXPECT_EQ(option(c.button, "text_color"), c.leave_colour);
        EXPECT_EQ(host.tips.open, "");
    }
    EXPECT_EQ(option(left->btn_slot_delete, "hover_color"), "#251111");

    // Restyled for the discovery state, the setup button still leaves with its own colours.
    left->btn_hw_setup.configure({{"text", "⚙️ System Management"}, {"text_color", "#FF9900"}});
    enter(left->btn_hw_setup);
    leave(left->btn_hw_setup);
    // The leave handler writes a fixed colour and not the one found on entry, so #FF9900 is lost
    // after a single hover.
    EXPECT_EQ(option(left->btn_hw_setup, "text_color"), "#00CC66");
    EXPECT_EQ(option(left->btn_hw_setup, "border_width"), "1");

    // The four slot commands run their host commands.
    for (ui::Button b : {left->btn_slot_new, left->btn_slot_name, left->btn_slot_delete, left->btn_slot_copy}) press(b);
    // Only the last four entries are taken, since "relabel" from the fixture's start stands before
    // them.
    const std::vector<std::string> tail(host.calls.end() - 4, host.calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"add", "rename", "delete", "copy"}));
}

TEST_F(Panels, DictionaryTooltipsShowOnceTheTableHasThem) {
    // Each widget is paired with the key it looks up. The same list is gone through twice, first
    // with an empty table and then with a filled one.
    const std::pair<ui::Widget, const char*> widgets[] = {{left->btn_toggle_wifi_view, "tt_wifi"},
                                                          {left->wifi_ssid_entry, "tt_ssid_input"},
                                                          {left->wifi_pass_entry, "tt_pass_input"},
                                                          {left->btn_provision, "tt_send_cred"}};
    left->toggle_wifi_fields_view();  // the box's widgets take pointer events only while shown
    tk::call({"update"});
    for (const auto& [widget, key] : widgets) {
        enter(widget);
        // The handlers are bound already, but the empty text they get opens nothing.
        EXPECT_EQ(host.tips.shown, 0) << key;
        leave(widget);
    }
    // The table is filled after the panel was built, so the next hover succeeds only if the text
    // is looked up at hover time.
    for (const auto& [widget, key] : widgets) host.tooltip_table[key] = std::string("text of ") + key;
    for (const auto& [widget, key] : widgets) {
        enter(widget);
        EXPECT_EQ(host.tips.open, std::string("text of ") + key);
        leave(widget);
        EXPECT_EQ(host.tips.open, "");
    }
}

TEST_F(Panels, SlotButtonsAreColouredByStateAndDrawnAgainByTheirClick) {
    // The third name would run a command if Tcl evaluated it as a script; the caption further down
    // must show it letter for letter.
    host.project.modes = {mode_named("Reef", 3), mode_named("Empty", 0), mode_named("[exec touch x]", 1)};
    // Colours go by two questions, and being active comes first. Slot 1 has no steps: when it is
    // active it gets #3A3A60 with green text like any active slot, otherwise the dim #19192E with
    // #555577. A slot with steps that is not active gets #2E2E50.
    struct Case {
        size_t active;
        std::vector<std::string> fills, texts;
    } cases[] = {
        {1, {"#2E2E50", "#3A3A60", "#2E2E50"}, {"#E8E8F0", "#00CC66", "#E8E8F0"}},
        {0, {"#3A3A60", "#19192E", "#2E2E50"}, {"#00CC66", "#555577", "#E8E8F0"}},
        {7, {"#2E2E50", "#19192E", "#2E2E50"}, {"#E8E8F0", "#555577", "#E8E8F0"}},  // no slot is active
    };
    for (const Case& c : cases) {
        host.active = c.active;
        left->rebuild_profile_list(host.project);
        // Stops the test here if the count is wrong, since the loop below indexes the list without
        // a check.
        ASSERT_EQ(left->mode_buttons.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(option(left->mode_buttons[i], "fg_color"), c.fills[i]) << c.active << " " << i;
            EXPECT_EQ(option(left->mode_buttons[i], "text_color"), c.texts[i]) << c.active << " " << i;
        }
    }
    EXPECT_EQ(text_of(left->mode_buttons[2]), "Slot 3: [exec touch x]");

    // The click destroys its own button on the way (the host draws the list again).
    press(left->mode_buttons[2]);
    // By now the host has stored 2 as the active slot and rebuilt the list, so mode_buttons[2] is
    // a new widget and the pressed one no longer exists. The click handler must not touch its
    // button after calling the host.
    EXPECT_EQ(host.calls.back(), "select 2");
    ASSERT_EQ(left->mode_buttons.size(), 3u);
    EXPECT_EQ(option(left->mode_buttons[2], "fg_color"), "#3A3A60");
    // Moving the selection back shows that the former slot loses its highlight as well as that the
    // new one gains it.
    press(left->mode_buttons[0]);
    EXPECT_EQ(option(left->mode_buttons[0], "fg_color"), "#3A3A60");
    EXPECT_EQ(option(left->mode_buttons[2], "fg_color"), "#2E2E50");

    // Six modes, six buttons, and a list grown to hold them.
    const int three_high = left->list_container.winfo_reqheight();
    for (const char* name : {"Four", "Five", "Six"}) host.project.modes.push_back(mode_named(name, 1));
    left->rebuild_profile_list(host.project);
    ASSERT_EQ(left->mode_buttons.size(), 6u);
    EXPECT_EQ(text_of(left->mode_buttons[5]), "Slot 6: Six");
    // Tk works out requested sizes when idle, so the height would still be the old one without
    // this.
    tk::call({"update"});
    EXPECT_GT(left->list_container.winfo_reqheight(), three_high);
}

TEST_F(Panels, SlotButtonsOpenTheConfiguratorAndTellWhetherTheyAreStored) {
    host.project.modes = {mode_named("Marine Coral", 2), mode_named("Amazonas-Wildnis-PRO", 2)};
    // The other mode keeps the flag it was made with, and its tooltip says synced; an explicit
    // false is what brings the warning.
    host.project.modes[1]->is_uploaded = false;
    left->rebuild_profile_list(host.project);
    tk::call({"update"});  // events reach mapped buttons only
    // Button 3 on one slot and button 2 on the other: both must open the configurator, as the
    // number of the right button differs between Tk platforms.
    tk::call({"event", "generate", left->mode_buttons[0].path(), "<Button-3>"});
    tk::call({"event", "generate", left->mode_buttons[1].path(), "<Button-2>"});
    const std::vector<std::string> tail(host.calls.end() - 2, host.calls.end());
    // The key is the name in lower case with blanks turned into underscores; hyphens stay. "Marine
    // Coral" becomes marine_coral, and the name itself is passed along unchanged.
    EXPECT_EQ(tail, (std::vector<std::string>{"configure marine_coral Marine Coral",
                                              "configure amazonas-wildnis-pro Amazonas-Wildnis-PRO"}));

    enter(left->mode_buttons[0]);
    EXPECT_EQ(host.tips.open, "✓ SYNCED: This profile is already stored on your Vantor controller.");
    leave(left->mode_buttons[0]);
    EXPECT_EQ(host.tips.open, "");
    host.lang = "de";  // read at the next hover, without a rebuild
    enter(left->mode_buttons[1]);
    // Only the start of the German text is fixed here, so its remaining wording can change freely.
    EXPECT_EQ(host.tips.open.rfind("⚠️ NICHT SYNCHRONISIERT", 0), 0u);
    leave(left->mode_buttons[1]);
}

TEST_F(Panels, TheCaptionLockPutsTheSlotCommandsCaptionsBack) {
    // Stands in for something that overwrites the captions after the list was drawn, such as a
    // change of language; the colour is changed too, as the lock has to restore both.
    const auto retext = [&] {
        for (ui::Button b : {left->btn_slot_new, left->btn_slot_name, left->btn_slot_delete, left->btn_slot_copy})
            b.configure({{"text", "übersetzt"}, {"text_color", "#123456"}});
    };
    // Looks at all four captions, but at the colour of the copy button only.
    const auto captions_back = [&] {
        return text_of(left->btn_slot_new) == "📄 NEW PRESET" && text_of(left->btn_slot_name) == "✏️ RENAME" &&
               text_of(left->btn_slot_delete) == "❌ DELETE" && text_of(left->btn_slot_copy) == "■ COPY" &&
               option(left->btn_slot_copy, "text_color") == "#E8E8F0";
    };
    host.project.modes = {mode_named("One", 1)};
    // Taken before the rebuild that starts the timers, so the total measured at the end cannot
    // come out shorter than the real delay.
    const auto started = std::chrono::steady_clock::now();
    retext();
    left->rebuild_profile_list(host.project);
    // No event has been processed since the rebuild, so the first repair has to happen inside the
    // call itself.
    EXPECT_TRUE(captions_back());  // at once
    retext();
    EXPECT_TRUE(pump_until(captions_back, 400));  // after 150 ms
    // Lets the 150 ms repair finish before the captions are spoiled again; the third repair can
    // then come only from the later timer.
    pump(50);
    retext();
    EXPECT_TRUE(pump_until(captions_back, 1200));  // and after 800 ms
    // 750 leaves some slack below 800 ms, yet is far above 150 ms, so an early repair cannot pass
    // for the late one.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(750));

    // An empty project still gets its lock.
    retext();
    Project empty;
    // Makes the list empty whatever modes a newly made Project may start with.
    empty.modes.clear();
    left->rebuild_profile_list(empty);
    EXPECT_TRUE(left->mode_buttons.empty());
    EXPECT_TRUE(captions_back());
}

TEST_F(Panels, TheWifiBoxFoldsOverTheAddressField) {
    left->toggle_wifi_fields_view();
    tk::call({"update"});
    EXPECT_TRUE(left->wifi_view_open);
    // Indexing the map gives "" for a missing option, so a box that is not gridded fails the
    // comparison and does not throw.
    EXPECT_EQ(grid_info(left->wifi_config_frame)["-row"], "4");
    EXPECT_EQ(text_of(left->btn_toggle_wifi_view), "❌ Close WiFi");
    EXPECT_EQ(option(left->btn_toggle_wifi_view, "fg_color"), "#3A3A60");
    left->toggle_wifi_fields_view();
    tk::call({"update"});
    EXPECT_FALSE(left->wifi_view_open);
    // Folding takes the box out of the grid, and the toggle button gets back its caption and both
    // colours.
    EXPECT_TRUE(grid_info(left->wifi_config_frame).empty());
    EXPECT_EQ(text_of(left->btn_toggle_wifi_view), "⚙ WiFi Config");
    EXPECT_EQ(option(left->btn_toggle_wifi_view, "fg_color"), "#2E2E50");
    EXPECT_EQ(option(left->btn_toggle_wifi_view, "text_color"), "#3399FF");
    // Opening and closing the box leaves the address alone.
    EXPECT_EQ(left->ip_entry.get(), "127.0.0.1");
}

TEST_F(Panels, ProvisioningChecksTheNameAndEndsWithoutALink) {
    // A name of blanks only counts as missing, so both calls below end in a warning before
    // anything is sent.
    left->wifi_ssid_entry.insert(0, "   ");
    left->provision_wifi_to_hardware();
    host.lang = "de";
    left->provision_wifi_to_hardware();
    // Index -2 from the end is the call before last, the English one; the German one follows it.
    // The title changes with the language, while the message stays English in both.
    EXPECT_EQ(host.calls.end()[-2], "warning Missing Input: Please enter a valid WLAN name (SSID).");
    EXPECT_EQ(host.calls.end()[-1], "warning Eingabe fehlt: Please enter a valid Wi-Fi SSID.");

    // Emptied so that the next comparison covers the whole sequence of calls, not just its end.
    host.calls.clear();
    left->wifi_ssid_entry.erase(0, "end");
    // The blanks around the name are trimmed before use, and the dollar sign and the lone brace
    // must reach the log without being expanded by Tcl.
    left->wifi_ssid_entry.insert(0, " $HOME { ");
    left->wifi_pass_entry.insert(0, "  hunter2  ");
    left->provision_wifi_to_hardware();
    // With no link the attempt still ends by putting the ring back to READY idle; otherwise it
    // would stay busy. As the list is compared whole, it also shows that the password appears in
    // no log line.
    EXPECT_EQ(host.calls, (std::vector<std::string>{
                              "ring SAVING busy",
                              "log info 🚀 [USB] Sending '$HOME {' to the USB configuration pipeline...",
                              "log err ❌ System-Fehler: hardware_network Schnittstelle nicht initialisiert.",
                              "ring READY idle"}));
}

TEST_F(Panels, AFreshRightPanelDoesNotAskTheEngine) {
    host.engine.modules.moon_cycle = true;  // building shows OFF all the same
    // A second panel is needed because the fixture's own was built before the moon switch was set
    // in the engine.
    RightProControlSidebar panel(host, ui::Widget(top));
    panel.frame.grid({{"row", 0}, {"column", 2}, {"sticky", "nsew"}});
    tk::call({"update"});
    // Drops what was recorded up to now, so that the list at the end holds the five presses alone.
    host.calls.clear();
    EXPECT_FALSE(panel.acclim_active);
    EXPECT_FALSE(panel.clouds_active);
    EXPECT_FALSE(panel.storm_active);
    EXPECT_EQ(panel.acclim_days_cb.get(), "7 Days");
    EXPECT_EQ(text_of(panel.btn_acclim_toggle), "❌ Inactive");
    for (ui::Button b : {panel.btn_clouds_toggle, panel.btn_storm_toggle, panel.btn_algae_toggle,
                         panel.btn_moon_toggle, panel.btn_seasonal_toggle})
        EXPECT_EQ(text_of(b), "OFF");
    EXPECT_EQ(option(panel.btn_algae_toggle, "border_color"), "#CCFF00");
    EXPECT_EQ(text_of(panel.lbl_engine), "🟢 ENGINE ACTIVE");
    EXPECT_EQ(text_of(panel.lbl_moon), "🌙 Moon Cycle ........ OFF");
    EXPECT_EQ(text_of(panel.lbl_acclimation), "🐟 Fish Acclimation . OFF");
    for (ui::Button b : {panel.btn_open_ai, panel.btn_acclim_toggle, panel.btn_clouds_toggle, panel.btn_storm_toggle,
                         panel.btn_weather_sync})
        press(b);
    // Each press is passed on to the host and recorded in the order pressed. The switches belong
    // to the host here, unlike the care switches, which act on the engine themselves.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"assistant", "acclim", "clouds", "storm", "weather"}));
}

TEST_F(Panels, TemplateButtonsHoverAndTheirRightClickStopsThere) {
    const std::pair<ui::Button, const char*> buttons[] = {
        {right->btn_amazonas, "amazonas"},     {right->btn_marine, "marine_coral"}, {right->btn_malawi, "malawi_cichlid"},
        {right->btn_tanganjika, "tanganjika"}, {right->btn_asia, "asia_blackwater"}, {right->btn_scape, "aquascaping"}};
    for (const auto& [button, key] : buttons) {
        int later = 0;
        ui::Button b = button;
        // A further handler on the same event. It must not run, because the panel's own
        // right-click handler ends the processing of that event; the count of 0 below is the
        // proof.
        b.bind("<Button-3>", [&later] { ++later; });
        press(b);
        tk::call({"event", "generate", b.path(), "<Button-3>"});
        EXPECT_EQ(later, 0) << key;
        const std::vector<std::string> tail(host.calls.end() - 2, host.calls.end());
        // A left click applies the template and a right click opens its configurator, both with
        // the same key.
        EXPECT_EQ(tail, (std::vector<std::string>{std::string("template ") + key, std::string("configurator ") + key}));
        enter(b);  // the table is still empty: a wider border, no tooltip
        EXPECT_EQ(option(b, "border_width"), "2");
        EXPECT_EQ(host.tips.shown, 0);
        leave(b);
        EXPECT_EQ(option(b, "border_width"), "1");
    }
    // The tooltip key is not built from the template key: this button applies "aquascaping" but
    // looks up "tt_aquascape".
    host.tooltip_table["tt_aquascape"] = "Dutch style";
    enter(right->btn_scape);
    EXPECT_EQ(host.tips.open, "Dutch style");
    leave(right->btn_scape);
    enter(right->btn_weather_sync);
    // This text comes from the panel and not from the table, which holds a single other entry at
    // this point.
    EXPECT_EQ(host.tips.open,
              "Live-syncs your Vantor outputs with current\ncloud and storm data from the selected biotope location.");
    leave(right->btn_weather_sync);
}

TEST_F(Panels, CareSwitchesShowTheEngineAndLogTheAlgaeGuard) {
    press(right->btn_algae_toggle);
    EXPECT_EQ(host.engine.modules.algae_guard, true);
    // The algae guard works without switching the engine on as a whole; the moon switch further
    // down does set enabled.
    EXPECT_FALSE(host.engine.enabled);
    EXPECT_EQ(text_of(right->btn_algae_toggle), "ON");
    EXPECT_EQ(option(right->btn_algae_toggle, "fg_color"), "#00FF66");
    EXPECT_EQ(option(right->btn_algae_toggle, "hover_color"), "#00DD55");
    EXPECT_EQ(option(right->btn_algae_toggle, "text_color"), "#090A10");
    EXPECT_EQ(text_of(right->lbl_algae), "🌿 Algae Guard ...... ON");
    // The log line is German although the host's language is "en", so it does not follow
    // current_lang().
    EXPECT_EQ(host.calls.back(), "log ok 🌿 Algae Guard aktiviert");
    press(right->btn_algae_toggle);
    EXPECT_EQ(text_of(right->btn_algae_toggle), "OFF");
    EXPECT_EQ(option(right->btn_algae_toggle, "hover_color"), "#1F2211");
    EXPECT_EQ(host.calls.back(), "log ok 🌿 Algae Guard deaktiviert");

    press(right->btn_moon_toggle);
    EXPECT_TRUE(host.engine.enabled);
    EXPECT_EQ(text_of(right->lbl_moon), "🌙 Moon Cycle ........ ON");
    // The newest entry is still the one from the algae switch, which is how the silence of the
    // moon press shows.
    EXPECT_EQ(host.calls.back(), "log ok 🌿 Algae Guard deaktiviert");  // moon and season log nothing

    // A refresh writes the lines only: the switches keep their other options.
    host.engine.modules.fish_acclimation = true;
    // The module was changed behind the panel's back, so the line follows only once the refresh
    // has read the engine again.
    right->update_bio_engine_status();
    EXPECT_EQ(text_of(right->lbl_acclimation), "🐟 Fish Acclimation . ON");
    // Configuring a button's look on a press must set only the options meant, or the width given
    // at construction would be lost.
    EXPECT_EQ(option(right->btn_moon_toggle, "width"), "80");

    // Without an engine nothing changes.
    host.engine_present = false;
    // The number of calls is kept so that the presses without an engine can be shown to log
    // nothing.
    const size_t calls = host.calls.size();
    press(right->btn_algae_toggle);
    press(right->btn_moon_toggle);
    EXPECT_EQ(host.calls.size(), calls);
    EXPECT_EQ(text_of(right->btn_algae_toggle), "OFF");
    // The line keeps its last known state and does not fall back to OFF when the engine is
    // missing.
    EXPECT_EQ(text_of(right->lbl_moon), "🌙 Moon Cycle ........ ON");
}

TEST_F(Panels, OnlyTheStepListRowGrowsAndSeasonalLightMovesTheRightPanelsWeight) {
    // Twelve rows, 0 to 11, and row 9 alone has a weight; a second weighted row would take part of
    // the spare height from the step list.
    for (int row = 0; row <= 11; ++row)
        EXPECT_EQ(tk::call({"grid", "rowconfigure", left->frame.content_path(), row, "-weight"}), row == 9 ? "1" : "0")
            << row;
    // Asks Tk anew on each call, because the weights change in the course of the test.
    const auto weight = [&](int row) {
        return tk::call({"grid", "rowconfigure", right->frame.content_path(), row, "-weight"});
    };
    EXPECT_EQ(weight(10), "1");
    EXPECT_EQ(weight(11), "0");

    enter(right->acclim_frame);  // no hover help before the first click
    EXPECT_EQ(host.tips.shown, 0);
    leave(right->acclim_frame);
    // Each press sets the same weights again: after three the weight stands on row 11 and has not
    // moved further down.
    for (int i = 0; i < 3; ++i) press(right->btn_seasonal_toggle);
    EXPECT_EQ(weight(9), "0");
    EXPECT_EQ(weight(10), "0");
    EXPECT_EQ(weight(11), "1");
    enter(right->acclim_frame);
    // Exactly one: although the button was pressed three times, a hover shows its help once, so
    // the presses have not piled up handlers that each show it.
    EXPECT_EQ(host.tips.shown, 1);
    EXPECT_EQ(host.tips.open.rfind("Protects new fish/corals from light shock:\n", 0), 0u);
    leave(right->acclim_frame);
    EXPECT_EQ(host.tips.open, "");
    enter(right->weather_frame);
    EXPECT_EQ(host.tips.shown, 2);
    EXPECT_EQ(host.tips.open.rfind("Injects live weather effects to hardware:\n", 0), 0u);
    leave(right->weather_frame);

    // Taller than its content, the left panel gives every spare pixel to row 9.
    tk::call({"update"});
    // The height of the step list itself is measured, so the comparison below accounts for each of
    // the 100 added pixels: any taken by another row would be missing here.
    const int before = tk::to_int(tk::call({"winfo", "height", left->step_list->frame.path()}));
    tk::call({"wm", "geometry", top, "700x1100+0+0"});
    tk::call({"update"});
    EXPECT_EQ(tk::to_int(tk::call({"winfo", "height", left->step_list->frame.path()})), before + 100);
}

// The right panel's own upload, sent to the fake controller on loopback.
class PanelUpload : public Panels {
protected:
    // The base set-up must come first, as it builds the panels. What follows gives the host an
    // address and a mode, and ends by clearing the calls made on the way, so that logs() starts
    // empty.
    void SetUp() override {
        Panels::SetUp();
        fake = &shared_fake_controller();
        host.ip = fake->host();
        host.mode = std::make_shared<Mode>("Reef");
        // Deliberately awkward: the later step comes first in the list, it has six values where
        // the others have five, and its fade is off.
        host.mode->steps.push_back(std::make_shared<Step>(720, std::vector<int>{50, 50, 50, 50, 50, 99}, false));
        host.mode->steps.push_back(std::make_shared<Step>(480, std::vector<int>{0, 10, 20, 30, 40}));
        // What the board makes of a bare array is its own affair; here it takes it.
        fake->command("reply /api/presets 200 {\"status\": \"ok\"}");
        host.calls.clear();
    }
    // Leaves out entries that are not log lines, so other calls made to the host do not disturb
    // the comparisons.
    std::vector<std::string> logs() const {
        std::vector<std::string> out;
        for (const std::string& c : host.calls)
            if (c.rfind("log ", 0) == 0) out.push_back(c);
        return out;
    }
    // Not owned: it points to the fake that shared_fake_controller() returns, which outlives the
    // single test.
    FakeController* fake = nullptr;
};

TEST_F(PanelUpload, SendsTheBareArrayAndOnlyA200Succeeds) {
    right->execute_hardware_upload();
    auto sent = fake->requests("/api/presets");
    ASSERT_EQ(sent.size(), 1u);
    // The steps go out sorted by minute, 480 before 720, though they were added the other way
    // round. The sixth value, 99, is cut off, and the body is the array itself with no object
    // around it.
    EXPECT_EQ(sent[0].body, R"([{"minute": 480, "fade": true, "values": [0, 10, 20, 30, 40]}, )"
                            R"({"minute": 720, "fade": false, "values": [50, 50, 50, 50, 50]}])");
    EXPECT_NE(sent[0].headers.find("Content-Type: application/json"), std::string::npos);
    EXPECT_EQ(logs(), (std::vector<std::string>{
                          "log info 📡 Exporting Slot 'Reef' to native JSON Matrix...",
                          "log ok 🚀 JSON Upload successful! 'Reef' is running live on hardware."}));
    // A successful upload by this panel leaves the mode's stored flag unset, so it does not count
    // as a confirmation for the slot list.
    EXPECT_FALSE(host.mode->is_uploaded.has_value());

    // Both are success codes in HTTP, yet the panel accepts 200 alone and names any other code in
    // its message.
    for (int status : {201, 204}) {
        fake->command("reply /api/presets " + std::to_string(status));
        host.calls.clear();
        right->execute_hardware_upload();
        EXPECT_EQ(logs().back(),
                  "log err ❌ Hardware Upload failed: Board responded with status code " + std::to_string(status));
    }
    // A 200 that is an HTML page came from something else at that address; any other 200
    // is the board's success, whatever its body.
    const std::string ok = "log ok 🚀 JSON Upload successful! 'Reef' is running live on hardware.";
    const std::string foreign =
        "log err ❌ Hardware Upload failed: no controller at " + fake->host() + " (its answer is an HTML page)";
    struct Answer {
        // Run in order for one answer; the last of them labels a failed check.
        std::vector<std::string> scripts;
        std::string line;
    };
    // The second row shows that the body decides over the declared type: it is announced as JSON,
    // but after a blank, a tab and another blank it starts with <html>, so it is refused. The
    // third has no body and still counts as success.
    const Answer answers[] = {
        {{"html /api/presets"}, foreign},
        {{"type /api/presets application/json", "reply /api/presets 200 \t <html>"}, foreign},
        {{"reply /api/presets 200"}, ok},
        {{"type /api/presets text/plain", "reply /api/presets 200 stored"}, ok},
    };
    for (const Answer& answer : answers) {
        // Clears the scripts of the previous answer; a leftover content type would otherwise apply
        // to this one too.
        fake->reset();
        for (const std::string& script : answer.scripts) fake->command(script);
        host.calls.clear();
        right->execute_hardware_upload();
        EXPECT_EQ(logs().back(), answer.line) << answer.scripts.back();
    }
}

TEST_F(PanelUpload, ALongDayGoesAtOnceAndASilentBoardTimesOut) {
    // 48 steps half an hour apart run from minute 0 to 1410 and make a body of roughly 3,000
    // bytes, which must arrive in one request.
    host.mode->steps.clear();
    for (int i = 0; i < 48; ++i)
        host.mode->steps.push_back(std::make_shared<Step>(i * 30, std::vector<int>{100, 100, 100, 100, 100}));
    right->execute_hardware_upload();
    ASSERT_EQ(fake->requests("/api/presets").size(), 1u);
    EXPECT_GT(fake->requests("/api/presets")[0].body.size(), 1024u);
    EXPECT_EQ(logs().back(), "log ok 🚀 JSON Upload successful! 'Reef' is running live on hardware.");

    fake->command("hang /api/presets");
    host.calls.clear();
    const auto started = std::chrono::steady_clock::now();
    right->execute_hardware_upload();
    // The upload has to give up by itself: the fake does not answer, so the call returns only
    // through its own time limit.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1500));
    EXPECT_EQ(logs().back().rfind("log err ❌ Hardware Upload failed: ", 0), 0u) << logs().back();
    // The first letter is left out so that "Timeout" and "timeout" both match.
    EXPECT_NE(logs().back().find("imeout"), std::string::npos) << logs().back();
}

TEST_F(PanelUpload, ASilentBoardKeepsTheWindowAnsweringAndASecondPressIsRefused) {
    fake->command("hang /api/presets");
    // Queued before the first upload starts, because that call does not return until it has ended.
    // The second press can fire at 150 ms only if the first keeps the event loop running while it
    // waits.
    tk::after(150, [this] { right->execute_hardware_upload(); });
    // Has to exist before the upload begins, so that the whole wait is watched.
    const EventLoopGaps gaps;
    right->execute_hardware_upload();
    EXPECT_LT(gaps.longest(), EventLoopGaps::LIMIT);
    // One request reached the fake, so the refused press sent nothing.
    EXPECT_EQ(fake->requests("/api/presets").size(), 1u);
    const std::vector<std::string> lines = logs();
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "log warn ⚠️ [PANEL-UPLOAD] An upload is already running; wait for its answer."),
              1);
    // The refusal is logged while the first upload is still waiting, so the last line belongs to
    // the first one's time-out.
    EXPECT_EQ(lines.back().rfind("log err ❌ Hardware Upload failed: ", 0), 0u) << lines.back();
}

TEST_F(PanelUpload, NothingIsSentWithoutStepsAProjectOrAMode) {
    host.mode->steps.clear();
    right->execute_hardware_upload();
    // The export is announced before the steps are checked, so the first line appears even though
    // nothing follows it.
    EXPECT_EQ(logs(), (std::vector<std::string>{"log info 📡 Exporting Slot 'Reef' to native JSON Matrix...",
                                                "log err ❌ Upload failed: Selected slot contains no time steps."}));
    host.mode = nullptr;
    right->execute_hardware_upload();
    EXPECT_EQ(logs().back(), "log err ❌ Upload failed: No active profile slot selected.");
    // The mode is still null here, yet the message is about the project: that check comes before
    // the one for the mode.
    host.project_loaded = false;
    right->execute_hardware_upload();
    EXPECT_EQ(logs().back(), "log err ❌ Upload failed: No profile loaded in RAM.");
    // Covers all three attempts at once, as the fake was not reset in between.
    EXPECT_TRUE(fake->requests("/api/presets").empty());
}

TEST_F(PanelUpload, WithoutADiscoveredAddressTheDefaultSettingIsUsed) {
    // With no address from the host, the panel has to find the controller through the setting; the
    // request counted below shows that it got there.
    host.ip.reset();
    fake->point_settings_here();  // the default-address setting names the fake
    right->execute_hardware_upload();
    EXPECT_EQ(fake->requests("/api/presets").size(), 1u);
    EXPECT_EQ(logs().back(), "log ok 🚀 JSON Upload successful! 'Reef' is running live on hardware.");
}

}  // namespace
