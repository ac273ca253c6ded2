// Both panels in the whole window over a typical project: a care flag restored as a number,
// the panels' widths, and a screenshot with a slot not yet on the controller and the algae
// guard on.

#include "support/dialog_driver.h"  // first: gtest before X11

#include <filesystem>

#include "app/vantor_app.h"
#include "documents/profile_document.h"
#include "sidebars/mode_sidebar.h"
#include "sidebars/right_sidebar.h"
#include "simulation/verdigo_engine.h"
#include "support/test_studio.h"
#include "support/tk_fixture.h"
#include "support/typical_project.h"
#include "util/json_text.h"
#include "util/paths.h"
#include "util/process.h"

using namespace korvelt;
using namespace korvelt::testing;
namespace fs = std::filesystem;

namespace {

// The typical project, its first slot storing the moon cycle as 1 rather than true.
void write_project(const AppPaths& paths) {
    write_typical_project(paths);
    const fs::path first = paths.presets_dir / "Reef Day.json";
    Json document = parse_json(read_file(first));
    document["effects"]["moon"]["enabled"] = 1;
    write_file(first, profile_document_text(document));
}

class SidebarsInTheWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { app = &test_studio(write_project); }
    static inline VantorApp* app = nullptr;
};

TEST_F(SidebarsInTheWindow, ACareFlagRestoredAsANumberShowsOnAndTheNextClickStoresOff) {
    RightProControlSidebar& panel = *app->right_sidebar;
    EXPECT_TRUE(app->verdigo->modules.moon_cycle);
    EXPECT_EQ(panel.lbl_moon.cget("text").str(), "🌙 Moon Cycle ........ ON");
    EXPECT_EQ(panel.btn_moon_toggle.cget("fg_color").str(), "#00FF66");
    press(panel.btn_moon_toggle);
    EXPECT_FALSE(app->verdigo->modules.moon_cycle);
    EXPECT_EQ(panel.btn_moon_toggle.cget("text").str(), "OFF");
    press(panel.btn_moon_toggle);  // back as it was for the other tests
}

TEST_F(SidebarsInTheWindow, ScreenshotWithASlotNotYetUploadedAndTheAlgaeGuardOn) {
    app->project->modes[1]->is_uploaded = false;
    app->sidebar->rebuild_profile_list(*app->project);
    if (!app->verdigo->modules.algae_guard.value_or(false)) press(app->right_sidebar->btn_algae_toggle);
    tk::call({"update"});

    // The slot commands share their width evenly, and nothing in either panel is narrower
    // than its text asks (the step list's rows are its own).
    EXPECT_EQ(app->sidebar->btn_slot_new.winfo_width(), app->sidebar->btn_slot_name.winfo_width());
    EXPECT_EQ(app->sidebar->btn_slot_delete.winfo_width(), app->sidebar->btn_slot_copy.winfo_width());
    EXPECT_GE(app->right_sidebar->frame.winfo_width(), 270);
    std::vector<ui::Widget> shown = descendants(app->right_sidebar->frame);
    for (const ui::Widget& w : descendants(app->sidebar->frame))
        if (w.path().find(app->sidebar->step_list->frame.path()) != 0) shown.push_back(w);
    for (const ui::Widget& w : shown) {
        if ((w.is<ui::Label>() || w.is<ui::Button>()) && tk::call({"winfo", "ismapped", w.path()}) == "1") {
            EXPECT_LE(w.winfo_reqwidth(), w.winfo_width()) << w.cget("text").str();
        }
    }

    const fs::path shot = fs::path(KORVELT_BINARY_DIR) / "sidebars.png";
    const ProcessResult r = run_process({"import", "-window", "root", "-crop", "1550x1020+0+0", shot.string()});
    EXPECT_EQ(r.exit_code, 0) << r.err;
}

}  // namespace
