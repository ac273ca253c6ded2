// The Wi-Fi dialog on the real main window: built hidden, shown modal a moment later, centred
// over the main window and following it, pre-filled with the remembered network, scanning
// the desktop's networks, and handing its values to a waiting installation (or telling it
// that it was closed) or to the board on USB.

#include "support/dialog_driver.h"  // first: gtest before X11

#include "support/event_loop_gaps.h"

#include "app/vantor_app.h"
#include "controller/hardware_network_manager.h"
#include "provisioning/wifi_dialog.h"
#include "installer/hardware_installer.h"
#include "support/fake_board.h"
#include "support/memory_credential_store.h"
#include "support/recording_link_host.h"
#include "support/scoped_env.h"
#include "support/studio_test.h"
#include "support/tk_fixture.h"
#include "tk/events.h"
#include "ui/combo_box.h"
#include "util/process.h"

#include <set>

using namespace korvelt;
using namespace korvelt::testing;
using namespace std::chrono_literals;

namespace {

// Posted calls run on the GUI thread, as the studio's do.
struct MainWindowHost : RecordingLinkHost {
    ui::Widget window() const override { return main; }
    void post(std::function<void()> fn) override { tk::post(std::move(fn)); }
    ui::Widget main;
};

class WifiDialog : public StudioTest {
protected:
    void SetUp() override {
        StudioTest::SetUp();
        host.main = app->root;
        manager.emplace(host);
        manager->config_path = scratch / ".wifi_config.json";
        manager->credential_store = store;
        manager->installer_callback = [this](const std::string& ssid, const std::string& key) {
            handed.emplace_back(ssid, key);
        };
        manager->on_dialog_closed = [this] { ++closed; };
    }
    void TearDown() override {
        for (const ui::Widget& c : app->root.winfo_children())
            if (c.is<ui::Toplevel>()) c.as<ui::Toplevel>().destroy();
        manager.reset();
    }
    static ui::Toplevel dialog() {
        ui::Toplevel found;
        for (const ui::Widget& c : app->root.winfo_children())
            if (c.is<ui::Toplevel>() && c.as<ui::Toplevel>().title() == WIFI_DIALOG_TITLE) found = c.as<ui::Toplevel>();
        return found;
    }
    static std::string centred() {
        const ui::Widget& main = app->root;
        return wifi_dialog_geometry(main.winfo_rootx(), main.winfo_rooty(), main.winfo_width(), main.winfo_height());
    }
    // Opens one more dialog and waits until it shows.
    ui::Toplevel open_dialog() {
        std::set<std::string> before;
        for (const ui::Widget& c : app->root.winfo_children()) before.insert(c.path());
        manager->open_wifi_popup();
        ui::Toplevel opened;
        for (const ui::Widget& c : app->root.winfo_children())
            if (!before.count(c.path()) && c.is<ui::Toplevel>()) opened = c.as<ui::Toplevel>();
        EXPECT_TRUE(tk::pump_until([&] { return opened.state() == "normal"; }, 2s));
        return opened;
    }
    // The dialog's one widget of its kind.
    template <class Kind>
    static Kind first_of(const ui::Toplevel& d) {
        for (const ui::Widget& c : descendants(d))
            if (c.is<Kind>()) return c.as<Kind>();
        return {};
    }
    static ui::ComboBox network_box_of(const ui::Toplevel& d) { return first_of<ui::ComboBox>(d); }
    static ui::Entry key_box_of(const ui::Toplevel& d) { return first_of<ui::Entry>(d); }
    // Types into the dialog's network field as the keyboard does: the old name rubbed out, then
    // the new one key by key.
    static void type_network(const ui::Toplevel& d, const std::string& name) {
        const std::string field = network_box_of(d).path() + ".kv_entry";
        tk::call({"focus", "-force", field});
        tk::call({"update"});
        tk::call({"event", "generate", field, "<KeyPress>", "-keysym", "End"});
        for (size_t i = network_box_of(d).get().size(); i > 0; --i)
            tk::call({"event", "generate", field, "<KeyPress>", "-keysym", "BackSpace"});
        for (char c : name) tk::call({"event", "generate", field, "<KeyPress>", "-keysym", std::string(1, c)});
    }
    static void provision(const ui::Toplevel& d) { press(find_button(d, "⚡ PROVISION & SAVE HARDWARE")); }
    void confirm(const std::string& ssid, const std::string& key) {
        manager->combo_ssid.set(ssid);
        manager->entry_key.insert("end", key);
        press(find_button(dialog(), "⚡ PROVISION & SAVE HARDWARE"));
    }

    ScratchDir scratch;
    std::shared_ptr<MemoryCredentialStore> store = std::make_shared<MemoryCredentialStore>();
    MainWindowHost host;
    std::optional<HardwareNetworkManager> manager;
    std::vector<std::pair<std::string, std::string>> handed;
    int closed = 0;
};

TEST(WifiDialogPlace, CentredWithFloorDivision) {
    EXPECT_EQ(wifi_dialog_geometry(100, 50, 1550, 1020), "450x380+650+370");
    EXPECT_EQ(wifi_dialog_geometry(100, 50, 1551, 1021), "450x380+650+370");
    EXPECT_EQ(wifi_dialog_geometry(0, 0, 449, 379), "450x380+-1+-1");
}

TEST_F(WifiDialog, ShowsItselfModalAMomentLaterCentredAndFollowing) {
    app->root.geometry("1200x800+40+30");
    tk::call({"update"});
    manager->open_wifi_popup();
    ui::Toplevel window = dialog();
    ASSERT_FALSE(window.is_null());
    EXPECT_EQ(window.state(), "withdrawn");
    EXPECT_EQ(manager->combo_ssid.get(), WIFI_SCAN_PLACEHOLDER);
    EXPECT_EQ(manager->entry_key.cget("show").str(), "*");
    ASSERT_TRUE(tk::pump_until([&] { return window.state() == "normal"; }, 2s));
    EXPECT_EQ(tk::call({"grab", "current"}), window.path());
    EXPECT_EQ(window.geometry(), centred());
    app->root.geometry("900x700+200+90");
    tk::pump_until([] { return false; }, 150ms);
    EXPECT_EQ(window.geometry(), centred());
}

TEST_F(WifiDialog, ConfirmHandsTheTrimmedValuesOverAndCloses) {
    manager->open_wifi_popup();
    tk::pump_until([] { return dialog().state() == "normal"; }, 2s);
    for (const std::string& nothing : {std::string(" \xc2\xa0 "), std::string(WIFI_SCAN_PLACEHOLDER)}) {
        confirm(nothing, "key");
        EXPECT_TRUE(handed.empty());
        EXPECT_FALSE(dialog().is_null());  // a blank name or the placeholder is no network
        manager->entry_key.erase(0, "end");
    }
    confirm("\xe2\x80\x83Reef Tank ", " s3cret ");
    EXPECT_EQ(handed, (std::vector<std::pair<std::string, std::string>>{{"Reef Tank", "s3cret"}}));
    EXPECT_TRUE(dialog().is_null());
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(host.events().empty());  // nothing logged
    // Remembered before the hand-off: the name in the file, the pass phrase in the store.
    EXPECT_EQ(read_file(scratch / ".wifi_config.json"), R"({"ssid": "Reef Tank"})");
    ASSERT_TRUE(tk::pump_until([&] { return !store->kept().empty(); }, 2s));
    EXPECT_EQ(store->kept(), (std::map<std::string, std::string>{{"Reef Tank", "s3cret"}}));
}

// Before, the keyring's calls ran on the GUI thread: one that takes a call and answers late
// held the window as long (D-Bus's own time-out is about 50 s), on opening and on PROVISION.
TEST_F(WifiDialog, AKeyringThatAnswersLateNeverHoldsTheWindow) {
    write_file(scratch / ".wifi_config.json", R"({"ssid": "Reef"})");
    store->secrets = {{"Reef", "reef-key"}};
    store->answer_after_ms = 600;
    manager->keyring_limit = 3s;
    const auto took = [](const std::function<void()>& action) {
        const auto start = std::chrono::steady_clock::now();
        action();
        return std::chrono::steady_clock::now() - start;
    };
    const auto close_dialog = [] {
        dialog().destroy();
        tk::pump_pending();
    };

    // The dialog opens at once, and the pass phrase goes in when it comes.
    const EventLoopGaps gaps;
    EXPECT_LT(took([&] { manager->open_wifi_popup(); }), 300ms);
    EXPECT_EQ(manager->entry_key.get(), "");
    EXPECT_TRUE(tk::pump_until([&] { return manager->entry_key.get() == "reef-key"; }, 3s));
    EXPECT_LT(gaps.longest(), EventLoopGaps::LIMIT);
    close_dialog();

    // Never over what the user typed meanwhile, nor into another network's field; an
    // answer past the limit is dropped.
    struct Meanwhile {
        const char* what;
        std::function<void()> act;  // once the dialog is open
        std::string key_shown;
    };
    const Meanwhile cases[] = {
        {"typed", [&] { manager->entry_key.insert("end", "typed"); }, "typed"},
        {"another network chosen", [&] { manager->combo_ssid.set("Lab"); }, ""},
    };
    for (const Meanwhile& c : cases) {
        manager->open_wifi_popup();
        c.act();
        tk::pump_until([] { return false; }, 1000ms);
        EXPECT_EQ(manager->entry_key.get(), c.key_shown) << c.what;
        close_dialog();
    }
    manager->keyring_limit = 300ms;
    manager->open_wifi_popup();
    tk::pump_until([] { return false; }, 1000ms);
    EXPECT_EQ(manager->entry_key.get(), "") << "an answer past the limit";
    close_dialog();

    // PROVISION hands the network over at once; a store not done within the limit is a warn line.
    store->secrets.clear();
    manager->open_wifi_popup();
    ASSERT_TRUE(tk::pump_until([] { return dialog().state() == "normal"; }, 2s));
    EXPECT_LT(took([&] { confirm("Reef", "new-key"); }), 300ms);
    EXPECT_EQ(handed, (std::vector<std::pair<std::string, std::string>>{{"Reef", "new-key"}}));
    EXPECT_TRUE(tk::pump_until([&] { return !host.events("log warn").empty(); }, 2s));
    EXPECT_EQ(host.events("log warn"), std::vector<std::string>{std::string("log warn ") + KEYRING_SILENT});
    EXPECT_TRUE(tk::pump_until([&] { return !store->kept().empty(); }, 2s));  // the keyring took it after all
    EXPECT_EQ(store->kept().at("Reef"), "new-key");
}

// Before, PROVISION pressed before the keyring had answered handed over the empty field and
// stored "" over the remembered pass phrase. It waits for the answer (the window answering,
// a second press adding nothing) and sends what it gives; a field the user emptied is
// theirs to send; a keyring past its limit sends nothing and says so.
TEST_F(WifiDialog, ProvisionBeforeTheKeyringHasAnsweredSendsTheRememberedPassPhrase) {
    write_file(scratch / ".wifi_config.json", R"({"ssid": "Reef"})");
    store->secrets = {{"Reef", "reef-key"}};
    store->answer_after_ms = 500;
    manager->keyring_limit = 3s;
    const auto shown = [] { return tk::pump_until([] { return dialog().state() == "normal"; }, 2s); };
    const auto provision = [] { press(find_button(dialog(), "⚡ PROVISION & SAVE HARDWARE")); };

    const EventLoopGaps gaps;
    manager->open_wifi_popup();
    ASSERT_TRUE(shown());
    provision();
    provision();
    EXPECT_TRUE(handed.empty());
    ASSERT_TRUE(tk::pump_until([&] { return !handed.empty(); }, 3s));
    tk::pump_until([] { return false; }, 300ms);
    EXPECT_EQ(handed, (std::vector<std::pair<std::string, std::string>>{{"Reef", "reef-key"}}));
    EXPECT_LT(gaps.longest(), EventLoopGaps::LIMIT);
    EXPECT_TRUE(dialog().is_null());
    tk::pump_until([] { return false; }, 600ms);  // the store of what was sent
    EXPECT_EQ(store->kept(), (std::map<std::string, std::string>{{"Reef", "reef-key"}}));

    // The user empties the field the keyring filled: an empty pass phrase is theirs to send.
    handed.clear();
    manager->open_wifi_popup();
    ASSERT_TRUE(tk::pump_until([&] { return manager->entry_key.get() == "reef-key"; }, 3s));
    manager->entry_key.erase(0, "end");
    provision();
    EXPECT_EQ(handed, (std::vector<std::pair<std::string, std::string>>{{"Reef", ""}}));
    ASSERT_TRUE(tk::pump_until([&] { return store->kept().at("Reef").empty(); }, 3s));

    // Past the limit nothing goes out, the dialog stays, and nothing replaces the keyring's entry.
    store->secrets = {{"Reef", "reef-key"}};
    handed.clear();
    host.clear();
    manager->keyring_limit = 400ms;
    manager->open_wifi_popup();
    ASSERT_TRUE(shown());
    provision();
    ASSERT_TRUE(tk::pump_until([&] { return !host.events("log warn").empty(); }, 2s));
    EXPECT_EQ(host.events("log warn"), std::vector<std::string>{std::string("log warn ") + KEYRING_NO_ANSWER});
    EXPECT_TRUE(handed.empty());
    EXPECT_FALSE(dialog().is_null());
    tk::pump_until([] { return false; }, 600ms);
    EXPECT_EQ(store->kept(), (std::map<std::string, std::string>{{"Reef", "reef-key"}}));
}

// Before, each keyring call ran on a worker of its own: a slow store of a mistyped pass
// phrase that ended after the corrected one left the mistyped one, which the next dialog
// filled in. The calls keep their order.
TEST_F(WifiDialog, KeyringCallsKeepTheOrderInWhichTheyWereMade) {
    manager->keyring_limit = 3s;
    store->delay_next_calls({800});  // the first store, of the mistyped pass phrase
    const auto shown = [] { return tk::pump_until([] { return dialog().state() == "normal"; }, 2s); };
    manager->open_wifi_popup();
    ASSERT_TRUE(shown());
    confirm("Reef", "mistyped");
    manager->open_wifi_popup();  // its lookup waits behind that store
    ASSERT_TRUE(shown());
    confirm("Reef", "corrected");
    ASSERT_TRUE(tk::pump_until([&] { return store->kept().count("Reef") != 0; }, 3s));
    tk::pump_until([] { return false; }, 1000ms);
    EXPECT_EQ(store->kept().at("Reef"), "corrected");
    EXPECT_EQ(handed, (std::vector<std::pair<std::string, std::string>>{{"Reef", "mistyped"}, {"Reef", "corrected"}}));

    manager->open_wifi_popup();
    EXPECT_TRUE(tk::pump_until([&] { return manager->entry_key.get() == "corrected"; }, 3s));
}

// Before, a scan that changed the network shown left the remembered network's pass phrase in
// the field, and PROVISION sent it, and stored it, under the new name.
TEST_F(WifiDialog, AScanThatChangesTheNetworkBringsThatNetworksOwnPassPhrase) {
    write_file(scratch / ".wifi_config.json", R"({"ssid": "Reef"})");
    write_file(scratch / "scan.txt", "Lab\nReef\n");
    ScopedEnv output("KORVELT_TEST_WIFI_OUTPUT", (scratch / "scan.txt").string());
    struct Case {
        const char* what;
        std::map<std::string, std::string> secrets;
        std::string typed;  // by the user before the scan
        std::string key_after;
        int keyring_ms = 0;  // late: the scan comes before the remembered network's answer
    };
    const Case cases[] = {
        {"the new network is remembered", {{"Reef", "reef-key"}, {"Lab", "lab-key"}}, "", "lab-key"},
        {"the new network is not", {{"Reef", "reef-key"}}, "", ""},
        {"the user typed one", {{"Reef", "reef-key"}, {"Lab", "lab-key"}}, "-mine", "reef-key-mine"},
        {"the keyring had not answered yet", {{"Reef", "reef-key"}, {"Lab", "lab-key"}}, "", "lab-key", 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store->secrets = c.secrets;
        store->answer_after_ms = c.keyring_ms;
        handed.clear();
        manager->open_wifi_popup();
        ASSERT_TRUE(tk::pump_until([] { return dialog().state() == "normal"; }, 2s));
        if (c.keyring_ms == 0) {
            ASSERT_TRUE(tk::pump_until([&] { return manager->entry_key.get() == "reef-key"; }, 2s));
        }
        if (!c.typed.empty()) manager->entry_key.insert("end", c.typed);
        press(find_button(dialog(), "📡 SCAN NETWORKS"));
        EXPECT_EQ(manager->combo_ssid.get(), "Lab");
        tk::pump_until([&] { return manager->entry_key.get() == c.key_after; }, 2s);
        tk::pump_until([] { return false; }, c.keyring_ms * 1ms);  // the first network's late answer
        EXPECT_EQ(manager->entry_key.get(), c.key_after);
        press(find_button(dialog(), "⚡ PROVISION & SAVE HARDWARE"));  // may wait for Lab's answer
        tk::pump_until([&] { return !handed.empty(); }, 2s);
        EXPECT_EQ(handed, (std::vector<std::pair<std::string, std::string>>{{"Lab", c.key_after}}));
        tk::pump_until([] { return false; }, 200ms);
        EXPECT_EQ(store->kept().at("Reef"), "reef-key");
        write_file(scratch / ".wifi_config.json", R"({"ssid": "Reef"})");
    }
}

// Before, a network picked from the list or typed into the network field kept the remembered
// network's pass phrase in the field, and PROVISION sent it, and stored it in the keyring,
// under the new name.
TEST_F(WifiDialog, ANetworkChosenByHandBringsThatNetworksOwnPassPhrase) {
    write_file(scratch / "scan.txt", "Reef\nLab\n");
    ScopedEnv output("KORVELT_TEST_WIFI_OUTPUT", (scratch / "scan.txt").string());
    manager->keyring_limit = 3s;
    using Secrets = std::map<std::string, std::string>;
    const Secrets both{{"Reef", "reef-key"}, {"Lab", "lab-key"}};
    enum class Road { pick, typed };
    struct Case {
        const char* what;
        Road road;
        Secrets secrets;
        std::string typed_key;  // by the user, before the network is chosen
        bool press_at_once;     // PROVISION right after the last key, before typing has paused
        std::pair<std::string, std::string> handed;
        Secrets kept;
    };
    const Case cases[] = {
        {"picked", Road::pick, both, "", false, {"Lab", "lab-key"}, both},
        {"typed", Road::typed, both, "", false, {"Lab", "lab-key"}, both},
        {"typed, PROVISION at once", Road::typed, both, "", true, {"Lab", "lab-key"}, both},
        {"picked, none remembered", Road::pick, {{"Reef", "reef-key"}}, "", false, {"Lab", ""}, {{"Reef", "reef-key"}}},
        {"typed, a pass phrase typed", Road::typed, both, "-mine", false, {"Lab", "reef-key-mine"},
         {{"Reef", "reef-key"}, {"Lab", "reef-key-mine"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(scratch / ".wifi_config.json", R"({"ssid": "Reef"})");
        store->secrets = c.secrets;
        store->lookups = 0;
        store->stores = 0;
        handed.clear();
        const ui::Toplevel d = open_dialog();
        ASSERT_TRUE(tk::pump_until([&] { return key_box_of(d).get() == "reef-key"; }, 2s));
        if (!c.typed_key.empty()) key_box_of(d).insert("end", c.typed_key);
        if (c.road == Road::pick) {
            press(find_button(d, "📡 SCAN NETWORKS"));
            EXPECT_EQ(network_box_of(d).get(), "Reef");  // the first name found
            ui::ComboBox box = network_box_of(d);
            pick_in_combo_box(box, "Lab");
        } else {
            type_network(d, "Lab");
        }
        EXPECT_EQ(network_box_of(d).get(), "Lab");
        if (!c.press_at_once) tk::pump_until([] { return false; }, 800ms);
        provision(d);
        ASSERT_TRUE(tk::pump_until([&] { return !handed.empty(); }, 3s));
        EXPECT_EQ(handed, (std::vector<std::pair<std::string, std::string>>{c.handed}));
        const int stored = c.handed.second.empty() ? 0 : 1;  // an empty one nobody typed is not kept
        tk::pump_until([&] { return store->stores == stored; }, 2s);
        tk::pump_until([] { return false; }, 100ms);
        EXPECT_EQ(store->stores, stored);
        EXPECT_EQ(store->kept(), c.kept);
        // One lookup when the dialog opened, one for Lab (none for a typed pass phrase): none per key.
        EXPECT_EQ(store->lookups, c.typed_key.empty() ? 2 : 1);
    }
}

// Before, a PROVISION that waited for Reef's remembered pass phrase went out for Lab, with
// Lab's, when a scan showed Lab meanwhile; and with what the user was typing, when they typed.
TEST_F(WifiDialog, AWaitingProvisionGoesOutOnlyForWhatWasShownWhenItWasPressed) {
    write_file(scratch / "scan.txt", "Lab\nReef\n");
    ScopedEnv output("KORVELT_TEST_WIFI_OUTPUT", (scratch / "scan.txt").string());
    using Secrets = std::map<std::string, std::string>;
    const Secrets both{{"Reef", "reef-key"}, {"Lab", "lab-key"}};
    manager->keyring_limit = 3s;
    struct Case {
        const char* what;
        std::function<void(const ui::Toplevel&)> meanwhile;
        std::pair<std::string, std::string> handed_on_the_next_press;
        Secrets kept;
    };
    const Case cases[] = {
        {"a scan shows Lab", [](const ui::Toplevel& d) { press(find_button(d, "📡 SCAN NETWORKS")); },
         {"Lab", "lab-key"}, both},
        {"the user types the pass phrase", [](const ui::Toplevel& d) { key_box_of(d).insert("end", "typed"); },
         {"Reef", "typed"}, {{"Reef", "typed"}, {"Lab", "lab-key"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(scratch / ".wifi_config.json", R"({"ssid": "Reef"})");
        store->secrets = both;
        store->answer_after_ms = 400;
        store->stores = 0;
        handed.clear();
        host.clear();
        const ui::Toplevel d = open_dialog();
        provision(d);  // waits for Reef's pass phrase
        c.meanwhile(d);
        tk::pump_until([&] { return !handed.empty(); }, 2s);
        EXPECT_TRUE(handed.empty());
        EXPECT_TRUE(d.winfo_exists());
        EXPECT_EQ(host.events("log warn"), std::vector<std::string>{std::string("log warn ") + PROVISION_WAIT_ENDED});

        provision(d);
        ASSERT_TRUE(tk::pump_until([&] { return !handed.empty(); }, 3s));
        EXPECT_EQ(handed, (std::vector<std::pair<std::string, std::string>>{c.handed_on_the_next_press}));
        store->answer_after_ms = 0;
        tk::pump_until([&] { return store->stores == 1; }, 2s);
        EXPECT_EQ(store->kept(), c.kept);
    }
}

// Before, the manager's fields were the latest dialog's: PROVISION in the first of two dialogs
// sent the second one's fields, and once the second had closed it did nothing at all.
TEST_F(WifiDialog, TwoDialogsEachProvisionTheirOwnFieldsAndOneClosedLeavesTheOtherWhole) {
    const auto fill = [](const ui::Toplevel& d, const std::string& network, const std::string& key) {
        network_box_of(d).set(network);
        key_box_of(d).insert("end", key);
    };
    ui::Toplevel first = open_dialog();
    ui::Toplevel second = open_dialog();
    fill(first, "Reef", "one");
    fill(second, "Lab", "two");
    send_wm_delete(second);
    ASSERT_TRUE(tk::pump_until([&] { return !second.winfo_exists(); }, 2s));
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(tk::pump_until([&] { return tk::call({"grab", "current"}) == first.path(); }, 2s));  // modal again
    EXPECT_EQ(manager->combo_ssid.get(), "Reef");
    provision(first);
    EXPECT_EQ(handed, (std::vector<std::pair<std::string, std::string>>{{"Reef", "one"}}));

    handed.clear();
    std::filesystem::remove(scratch / ".wifi_config.json");  // nothing remembered to pre-fill
    first = open_dialog();
    second = open_dialog();
    fill(first, "Reef", "one");
    fill(second, "Lab", "two");
    find_button(first, "⚡ PROVISION & SAVE HARDWARE").invoke();  // the second holds the pointer's grab
    EXPECT_EQ(handed, (std::vector<std::pair<std::string, std::string>>{{"Reef", "one"}}));
    EXPECT_FALSE(first.winfo_exists());
    ASSERT_TRUE(second.winfo_exists());
    provision(second);
    EXPECT_EQ(handed, (std::vector<std::pair<std::string, std::string>>{{"Reef", "one"}, {"Lab", "two"}}));
    EXPECT_EQ(closed, 1);
}

// Before, a scan whose manager went while the tool ran refilled the pass phrase through the
// manager all the same: a use after free.
TEST_F(WifiDialog, AScanOutlivesItsManager) {
    write_file(scratch / ".wifi_config.json", R"({"ssid": "Reef"})");
    store->secrets = {{"Reef", "reef-key"}, {"Lab", "lab-key"}};
    write_file(scratch / "scan.txt", "Lab\nReef\n");
    ScopedEnv output("KORVELT_TEST_WIFI_OUTPUT", (scratch / "scan.txt").string());
    ScopedEnv slow("KORVELT_TEST_WIFI_DELAY", "0.6");
    const ui::Toplevel d = open_dialog();
    ASSERT_TRUE(tk::pump_until([&] { return key_box_of(d).get() == "reef-key"; }, 2s));
    tk::after(200, [this] { manager.reset(); });
    press(find_button(d, "📡 SCAN NETWORKS"));  // returns once the scan has ended
    ASSERT_FALSE(manager);
    EXPECT_EQ(network_box_of(d).get(), "Lab");
    tk::pump_until([] { return false; }, 700ms);
    EXPECT_EQ(key_box_of(d).get(), "");  // Reef's went with Reef; nobody is left to ask for Lab's
    provision(d);
    tk::pump_until([] { return false; }, 100ms);
    EXPECT_TRUE(handed.empty());
}

TEST_F(WifiDialog, OpensWithTheRememberedNetworkAndScanReplacesItOnlyWithFoundNames) {
    write_file(scratch / ".wifi_config.json", R"({"ssid": "Reef"})");
    store->secrets = {{"Reef", "reef-key"}};
    manager->open_wifi_popup();
    ASSERT_TRUE(tk::pump_until([] { return dialog().state() == "normal"; }, 2s));
    EXPECT_EQ(manager->combo_ssid.get(), "Reef");
    EXPECT_TRUE(tk::pump_until([&] { return manager->entry_key.get() == "reef-key"; }, 2s));
    EXPECT_EQ(manager->combo_ssid.cget("values").strings(), ui::StringList{WIFI_SCAN_PLACEHOLDER});

    // Names from anyone's radio stay words: this one would touch a file if Tk ran it.
    const std::filesystem::path touched = std::filesystem::current_path() / "x";
    std::filesystem::remove(touched);
    write_file(scratch / "scan.txt", "Lab\\:2\nReef\na[exec touch x]{$HOME\nLab\\:2\n");
    ScopedEnv output("KORVELT_TEST_WIFI_OUTPUT", (scratch / "scan.txt").string());
    press(find_button(dialog(), "📡 SCAN NETWORKS"));
    tk::pump_until([] { return false; }, 100ms);
    const ui::StringList found{"Lab:2", "Reef", "a[exec touch x]{$HOME"};
    EXPECT_EQ(manager->combo_ssid.cget("values").strings(), found);
    EXPECT_EQ(manager->combo_ssid.get(), "Lab:2");
    EXPECT_FALSE(std::filesystem::exists(touched));

    // A scan that finds nothing changes nothing.
    manager->combo_ssid.set("typed by hand");
    ScopedEnv failing("KORVELT_TEST_WIFI_MODE", "fail");
    press(find_button(dialog(), "📡 SCAN NETWORKS"));
    tk::pump_until([] { return false; }, 100ms);
    EXPECT_EQ(manager->combo_ssid.cget("values").strings(), found);
    EXPECT_EQ(manager->combo_ssid.get(), "typed by hand");
}

TEST_F(WifiDialog, ASilentScanToolKeepsTheWindowAnsweringAndASecondPressIsRefused) {
    manager->wifi_scan_timeout = 800ms;
    manager->open_wifi_popup();
    ASSERT_TRUE(tk::pump_until([] { return dialog().state() == "normal"; }, 2s));
    ScopedEnv silent("KORVELT_TEST_WIFI_MODE", "hang");
    const ui::Button scan = find_button(dialog(), "📡 SCAN NETWORKS");
    tk::after(300, [scan] { press(scan); });
    const EventLoopGaps gaps;
    const auto start = std::chrono::steady_clock::now();
    press(scan);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 800ms);  // the whole scan, as before
    EXPECT_LT(gaps.longest(), EventLoopGaps::LIMIT);
    EXPECT_EQ(host.events("log warn ⚠️ [WLAN] A network scan is already running").size(), 1u);
    EXPECT_EQ(manager->combo_ssid.cget("values").strings(), ui::StringList{WIFI_SCAN_PLACEHOLDER});
}

// Before, the list of a scan whose dialog had closed went into the next dialog, beside the
// pass phrase of the network that dialog had remembered.
TEST_F(WifiDialog, AScanLandsOnlyInTheDialogThatAskedForIt) {
    write_file(scratch / ".wifi_config.json", R"({"ssid": "HomeNet"})");
    store->secrets = {{"HomeNet", "home-key"}};
    write_file(scratch / "scan.txt", "Neighbour\n");
    ScopedEnv output("KORVELT_TEST_WIFI_OUTPUT", (scratch / "scan.txt").string());
    ScopedEnv slow("KORVELT_TEST_WIFI_DELAY", "0.6");
    manager->open_wifi_popup();
    ASSERT_TRUE(tk::pump_until([] { return dialog().state() == "normal"; }, 2s));
    ui::Toplevel first = dialog();
    tk::after(150, [first]() mutable { first.destroy(); });
    tk::after(250, [this] { manager->open_wifi_popup(); });
    press(find_button(first, "📡 SCAN NETWORKS"));  // returns once the scan has ended
    ASSERT_TRUE(tk::pump_until([] { return !dialog().is_null() && dialog().state() == "normal"; }, 2s));
    EXPECT_EQ(manager->combo_ssid.get(), "HomeNet");
    EXPECT_EQ(manager->combo_ssid.cget("values").strings(), ui::StringList{WIFI_SCAN_PLACEHOLDER});
    EXPECT_TRUE(tk::pump_until([&] { return manager->entry_key.get() == "home-key"; }, 2s));

    // The dialog that asked, still standing, gets the names.
    press(find_button(dialog(), "📡 SCAN NETWORKS"));
    EXPECT_EQ(manager->combo_ssid.get(), "Neighbour");
}

TEST_F(WifiDialog, ClosingItTellsTheOpenerOnceAndLeavesInertFollowers) {
    for (int round = 1; round <= 3; ++round) {
        manager->open_wifi_popup();
        ASSERT_TRUE(tk::pump_until([] { return dialog().state() == "normal"; }, 2s));
        send_wm_delete(dialog());
        ASSERT_TRUE(tk::pump_until([] { return dialog().is_null(); }, 2s));
        EXPECT_EQ(closed, round);
    }
    // A dialog gone before its reveal is never shown.
    manager->open_wifi_popup();
    dialog().destroy();
    EXPECT_EQ(closed, 4);
    app->root.geometry("1000x700+30+20");
    tk::pump_until([] { return false; }, 300ms);
    EXPECT_TRUE(dialog().is_null());
    EXPECT_TRUE(handed.empty());
}

// With no installation waiting, the studio's own manager gives the board on USB the network
// and restarts; here the restart is injected and fails, so its failure path shows too.
TEST_F(WifiDialog, WithNoInstallationWaitingTheBoardOnUsbGetsItAndTheStudioRestartsHidden) {
    HardwareNetworkManager& own = *app->network_manager;
    std::filesystem::create_directories(scratch / "board");
    FakeBoard board(scratch / "ttyACM0");
    board.play_micropython(scratch / "board");
    app->hardware_installer->selected_port = board.link().string();
    own.config_path = scratch / ".wifi_config.json";
    own.credential_store = store;
    own.provisioning_pacing = Pacing(0.1);  // the board's answer may take a loaded machine a while
    std::vector<std::string> window_at_restart;
    own.replace_process = [&](const ProgramLaunch&) {
        window_at_restart.push_back(app->root.state());
        return std::string("not in a test");
    };
    std::string box;
    std::function<void()> answer = [&] {
        when_box_opens(app->root, [&](ui::Toplevel b) {
            if (b.title() == WIFI_DIALOG_TITLE) return answer();
            box = b.title();
            for (const std::string& t : label_texts(b)) box += " | " + t;
            press(find_button(b, "OK"));
        }, nullptr, 1000);
    };
    answer();

    own.open_wifi_popup();
    ASSERT_TRUE(tk::pump_until([] { return dialog().state() == "normal"; }, 2s));
    own.combo_ssid.set(" Reef ");
    own.entry_key.insert("end", "s3cret");
    press(find_button(dialog(), "⚡ PROVISION & SAVE HARDWARE"));
    press(find_button(dialog(), "⚡ PROVISION & SAVE HARDWARE"));  // refused while the first runs
    EXPECT_FALSE(dialog().is_null());  // it stays until the restart
    EXPECT_EQ(count_in_new_log("🚀 [USB] Knalle WLAN-Konfiguration für 'Reef' live über USB auf das Board..."), 1u);
    EXPECT_EQ(count_in_new_log("already running"), 1u);

    ASSERT_TRUE(tk::pump_until([&] { return !box.empty(); }, 10s));
    EXPECT_EQ(window_at_restart, std::vector<std::string>{"withdrawn"});
    EXPECT_EQ(app->root.state(), "normal");  // shown again when the restart failed
    EXPECT_EQ(box, "WLAN Provisioning Error | ⚡ WLAN Provisioning Error | The board's Wi-Fi could not be set over USB:\nthe studio could not be "
                   "restarted: not in a test");
    EXPECT_EQ(read_file(scratch / "board" / "wlan.json"), R"({"ssid": "Reef", "password": "s3cret"})");
    EXPECT_EQ(count_in_new_log("🔄 [USB] Starte App Hot-Reload..."), 1u);
    EXPECT_EQ(new_log().find("s3cret"), std::string::npos);

    own.replace_process = korvelt::replace_process;
    own.provisioning_pacing = Pacing();
    own.credential_store.reset();
    own.config_path = std::filesystem::path(std::getenv("HOME")) / ".wifi_config.json";
    app->hardware_installer->selected_port.reset();
}

TEST_F(WifiDialog, DISABLED_ScreenshotOfTheDialog) {
    const auto shoot = [](const std::string& name) {
        tk::pump_until([] { return false; }, 300ms);
        const std::string file = (std::filesystem::path(KORVELT_BINARY_DIR) / name).string();
        EXPECT_EQ(run_process({"import", "-window", "root", file}).exit_code, 0);
    };
    write_file(scratch / ".wifi_config.json", R"({"ssid": "Reef Tank 5G"})");
    store->secrets = {{"Reef Tank 5G", "s3cret-key"}};
    manager->open_wifi_popup();
    tk::pump_until([] { return dialog().state() == "normal"; }, 2s);
    shoot("wifi_dialog.png");
    write_file(scratch / "scan.txt", "Aquarium Lab\nReef Tank 5G\nCaf\xc3\xa9 \xf0\x9f\x90\xa0\n");
    ScopedEnv output("KORVELT_TEST_WIFI_OUTPUT", (scratch / "scan.txt").string());
    press(find_button(dialog(), "📡 SCAN NETWORKS"));
    manager->combo_ssid.open_dropdown();
    shoot("wifi_dialog_scanned.png");
}

}  // namespace
