// Screenshots for people to look at, not asserts. Run by hand:
//   gui_dialogs --gtest_also_run_disabled_tests --gtest_filter='*Screenshot*'
// The pictures land in the build folder as dialogs_boxes.png and dialogs_picker.png.

#include <filesystem>

#include "support/dialog_driver.h"
#include "dialogs/cyber_ui.h"
#include "dialogs/messagebox.h"
#include "util/random.h"
#include "support/tk_fixture.h"
#include "ui/frame.h"
#include "ui/label.h"
#include "util/process.h"

using namespace korvelt;
using namespace korvelt::testing;

namespace {

// Adds nothing to TkTest; its name gives both tests a suite that the filter above can match.
class DialogScreenshot : public TkTest {};

TEST_F(DialogScreenshot, DISABLED_InfoAndYesNoOverADarkWindow) {
    // A fixed seed makes the random draws repeat, so pictures from two runs can be compared.
    seed_random(2024);
    ui::Toplevel main(ui::Widget("."), {{"fg_color", "#1a1a2e"}});
    main.geometry("1100x640+40+40");
    main.title("Korvelt");
    ui::Label(main, {{"text", "Vantor Trelio Light Studio"}, {"font", {"Consolas", 18, "bold"}}})
        .pack({{"pady", 12}});
    ui::Frame left(main, {{"fg_color", "#0f0f1e"}, {"width", 500}, {"height", 520}});
    left.pack({{"side", "left"}, {"padx", 20}, {"pady", 20}});
    ui::Frame right(main, {{"fg_color", "#0f0f1e"}, {"width", 500}, {"height", 520}});
    right.pack({{"side", "right"}, {"padx", 20}, {"pady", 20}});
    tk::call({"update"});

    const auto shot = std::filesystem::path(KORVELT_BINARY_DIR) / "dialogs_boxes.png";
    // The old picture goes first, so the exists check at the end can only pass for one taken in
    // this run.
    std::filesystem::remove(shot);
    bool asked = false;
    // The info box waits; while it is open a timer asks the question over the other panel.
    when_box_opens(left, [&](ui::Toplevel info) {
        // A hook is set before the dialog call it serves, because that call returns only once its
        // box is closed. The timer fires after this callback has returned, so info and question
        // are copied into it, while shot can stay a reference to the test's local.
        when_box_opens(right, [&, info](ui::Toplevel question) mutable {
            tk::after(300, [&, info, question]() mutable {
                tk::call({"update"});
                EXPECT_EQ(run_process({"import", "-window", "root", shot.string()}).exit_code, 0);
                // The boxes close from the inside out: YES ends askyesno, which runs inside the
                // info box's wait, and 50 ms later OK lets showinfo return.
                find_button(question, "YES").invoke();
                tk::after(50, [info]() mutable { find_button(info, "OK").invoke(); });
            });
        });
        asked = dialogs::askyesno("Overwrite profile", "Replace 'Reef Day 💾' with the edited profile?", right);
    });
    dialogs::showinfo("Upload finished",
                      "The profile was sent to the controller and is active now. All five channels follow the new day curve.",
                      left);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(std::filesystem::exists(shot));
    main.destroy();
}

TEST_F(DialogScreenshot, DISABLED_FirmwarePicker) {
    seed_random(7);
    const auto shot = std::filesystem::path(KORVELT_BINARY_DIR) / "dialogs_picker.png";
    std::filesystem::remove(shot);
    std::vector<std::string> files;
    // i = 0 gives ESP32_GENERIC-202410-v1.20.bin and i = 11 gives ESP32_GENERIC-202421-v1.211.bin,
    // so the picture shows names of different lengths.
    for (int i = 0; i < 12; ++i) files.push_back("ESP32_GENERIC-2024" + std::to_string(10 + i) + "-v1.2" + std::to_string(i) + ".bin");
    when_box_opens(ui::Widget(top), [&](ui::Toplevel picker) {
        tk::after(300, [&, picker]() mutable {
            tk::call({"update"});
            EXPECT_EQ(run_process({"import", "-window", "root", shot.string()}).exit_code, 0);
            // Closing the window without a choice is what makes the picker return nullopt; without
            // it the call below would keep waiting.
            send_wm_delete(picker);
        });
    });
    EXPECT_EQ(dialogs::cyber_firmware_picker(ui::Widget(top), files), std::nullopt);
}

}  // namespace
