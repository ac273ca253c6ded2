/*
 * Drives the firmware picker, which blocks its caller until an entry is pressed or the window goes
 * away. Each test therefore hands over an action that runs while the picker is open, then checks
 * the returned name, or the empty result when nothing was chosen.
 */
#include "support/dialog_driver.h"
#include "dialogs/cyber_ui.h"
#include "support/tk_fixture.h"
#include "ui/scrollable_frame.h"

using namespace korvelt;
using namespace korvelt::testing;
using dialogs::cyber_firmware_picker;

namespace {

class FirmwarePickerTest : public TkTest {
protected:
    ui::Widget parent{top};

    // Opens the picker on `files`, lets `act` handle it once open, returns its answer.
    std::optional<std::string> pick(const std::vector<std::string>& files, std::function<void(ui::Toplevel)> act) {
        // The action has to be arranged before the picker opens, since the call after it does not
        // return until the action has closed the window. The flag tells an unopened picker from
        // one closed without a choice.
        bool seen = false;
        when_box_opens(parent, std::move(act), &seen);
        auto answer = cyber_firmware_picker(parent, files);
        EXPECT_TRUE(seen) << "the picker never opened";
        return answer;
    }
};

std::vector<std::string> button_texts(const ui::Widget& w) {
    std::vector<std::string> out;
    for (const ui::Widget& c : descendants(w))
        if (c.is<ui::Button>()) out.push_back(c.cget("text").str());
    return out;
}

// The n-th button (0-based) in creation order.
ui::Button nth_button(const ui::Widget& w, size_t n) {
    size_t i = 0;
    // The type is tested first, so i counts buttons only. With too few buttons the result is a
    // null widget.
    for (const ui::Widget& c : descendants(w))
        if (c.is<ui::Button>() && i++ == n) return c.as<ui::Button>();
    return {};
}

TEST_F(FirmwarePickerTest, EachButtonReturnsItsOwnEntry) {
    // Entries 0 and 2 are equal, so merging duplicates would show three buttons instead of four.
    // The second entry is full of Tcl syntax and must come back unchanged.
    const std::vector<std::string> files = {"trelio-1.2.bin", "[exec touch x] $HOME {.bin", "trelio-1.2.bin",
                                            "ESP32_GENERIC-💾.bin"};
    for (size_t n : {0u, 1u, 2u, 3u}) {
        std::vector<std::string> shown;
        std::string title;
        auto answer = pick(files, [&, n](ui::Toplevel picker) {
            shown = button_texts(picker);
            title = picker.title();
            nth_button(picker, n).invoke();
        });
        EXPECT_EQ(answer, files[n]) << n;
        EXPECT_EQ(shown, files);
        EXPECT_EQ(title, "⚡ Firmware Core");
    }
}

TEST_F(FirmwarePickerTest, ClosingWithoutAChoiceGivesNothing) {
    struct Case {
        const char* name;
        std::vector<std::string> files;
        std::function<void(ui::Toplevel)> close;
    };
    for (const Case& c : {
             Case{"window manager close", {"a.bin", "b.bin"}, [](ui::Toplevel p) { send_wm_delete(p); }},
             Case{"empty list", {}, [](ui::Toplevel p) { send_wm_delete(p); }},
             Case{"owner destroyed", {"a.bin"}, [](ui::Toplevel p) { p.master().destroy(); }},
         }) {
        // A case may destroy the owner, so it is made again at the same path before the next one,
        // which keeps the cases independent of their order.
        if (!ui::Widget(top).winfo_exists()) tk::call({"toplevel", top});
        parent = ui::Widget(top);
        EXPECT_EQ(pick(c.files, c.close), std::nullopt) << c.name;
    }
}

TEST_F(FirmwarePickerTest, ManyEntriesScrollInsideTheFixedWindow) {
    std::vector<std::string> files;
    for (int i = 0; i < 40; ++i) files.push_back("firmware-" + std::to_string(i) + ".bin");
    // Starts as "everything visible", so the check below also fails if no scrollable frame is
    // found.
    std::pair<double, double> view{0, 1};
    int width = 0, height = 0;
    bool no_grab = false;
    auto answer = pick(files, [&](ui::Toplevel picker) {
        tk::call({"update"});
        for (const ui::Widget& c : descendants(picker))
            if (c.is<ui::ScrollableFrame>()) view = c.as<ui::ScrollableFrame>().yview();
        width = picker.winfo_width();
        height = picker.winfo_height();
        no_grab = tk::call({"grab", "current"}).empty();
        // The last entry lies outside the visible part, and invoke() presses it without scrolling
        // there.
        nth_button(picker, 39).invoke();
    });
    EXPECT_EQ(answer, "firmware-39.bin");
    EXPECT_EQ(width, 600);
    EXPECT_EQ(height, 400);
    EXPECT_DOUBLE_EQ(view.first, 0.0);
    EXPECT_LT(view.second, 0.5) << "forty rows should not fit at once";
    EXPECT_TRUE(no_grab);
}

}  // namespace
