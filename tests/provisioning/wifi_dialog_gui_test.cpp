// The Wi-Fi dialog on the real main window: built hidden, shown modal a moment later, centred
// over the main window and following it, handing its values to a waiting installation or
// telling it that it was closed.

#include "support/dialog_driver.h"  // first: gtest before X11

#include "app/vantor_app.h"
#include "controller/hardware_network_manager.h"
#include "provisioning/wifi_dialog.h"
#include "support/recording_link_host.h"
#include "support/studio_test.h"
#include "support/tk_fixture.h"
#include "util/process.h"

using namespace korvelt;
using namespace korvelt::testing;
using namespace std::chrono_literals;

namespace {

struct MainWindowHost : RecordingLinkHost {
    ui::Widget window() const override { return main; }
    ui::Widget main;
};

class WifiDialog : public StudioTest {
protected:
    void SetUp() override {
        StudioTest::SetUp();
        host.main = app->root;
        manager.emplace(host);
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
    void confirm(const std::string& ssid, const std::string& key) {
        manager->combo_ssid.set(ssid);
        manager->entry_key.insert("end", key);
        press(find_button(dialog(), "⚡ PROVISION & SAVE HARDWARE"));
    }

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

TEST_F(WifiDialog, DISABLED_ScreenshotOfTheDialog) {
    manager->open_wifi_popup();
    tk::pump_until([] { return dialog().state() == "normal"; }, 2s);
    manager->combo_ssid.set("Reef Tank 5G");
    manager->entry_key.insert("end", "s3cret-key");
    tk::pump_until([] { return false; }, 300ms);
    EXPECT_EQ(run_process({"import", "-window", "root", (std::filesystem::path(KORVELT_BINARY_DIR) / "wifi_dialog.png").string()})
                  .exit_code,
              0);
}

}  // namespace
