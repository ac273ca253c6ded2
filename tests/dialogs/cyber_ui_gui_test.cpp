/*
 * Opens themed windows, labels, buttons and message windows on a real Tk display and reads the
 * result back through Tk. These windows take no grab and do not block, so a test holds the window
 * and presses its buttons itself. Random themes are made predictable by seeding twice, once for
 * the expected theme and once for the window.
 */
#include "support/dialog_driver.h"
#include "dialogs/cyber_ui.h"
#include "util/random.h"
#include "support/tk_fixture.h"
#include "ui/frame.h"

#include <thread>

using namespace korvelt;
using namespace korvelt::testing;
using namespace korvelt::dialogs;

namespace {

class CyberUiTest : public TkTest {
protected:
    ui::Widget parent{top};
};

TEST_F(CyberUiTest, WindowTakesTheDrawnThemeAndTheDefaultSize) {
    seed_random(11);
    const Theme expected = random_theme();
    seed_random(11);
    // The title holds Tcl's command brackets and a variable sign, which must arrive as plain text.
    auto [window, theme] = cyber_window(parent, "Ports [1] $x");
    // Tk has to process the pending layout before winfo reports the real size.
    tk::call({"update"});
    EXPECT_EQ(theme, expected);
    EXPECT_EQ(window.title(), "Ports [1] $x");
    EXPECT_EQ(window.cget("fg_color").str(), theme.panel);
    EXPECT_EQ(tk::call({"winfo", "width", window.path()}) + "x" + tk::call({"winfo", "height", window.path()}),
              "420x220");
    EXPECT_EQ(window.master().path(), top);
    EXPECT_EQ(tk::call({"grab", "current"}), "");

    auto [rootless, _] = cyber_window({}, "No parent", "300x120");
    EXPECT_EQ(tk::call({"winfo", "parent", rootless.path()}), ".");
    // This window hangs under the root and not under top, so the test removes it itself.
    rootless.destroy();
}

TEST_F(CyberUiTest, LabelsAndButtonsFollowTheTheme) {
    const Theme theme = make_theme(3, 2);
    ui::Frame box(parent);
    struct Case {
        bool accent;
        int size;
        const char* color;
        const char* weight;
    };
    for (const Case& c : {Case{true, 14, "#FF9900", "bold"}, Case{false, 12, "#E8FFF5", "normal"}}) {
        // The second case leaves out size and accent, so it checks that the defaults are 12 and no
        // accent.
        ui::Label label = c.size == 12 && !c.accent ? cyber_label(box, "Text", theme)
                                                    : cyber_label(box, "Text", theme, c.size, c.accent);
        EXPECT_EQ(label.cget("text_color").str(), c.color);
        const ui::Font font = label.cget("font").font();
        EXPECT_EQ(font.family(), "Consolas");
        EXPECT_EQ(font.size(), c.size);
        EXPECT_EQ(font.weight(), c.weight);
        EXPECT_EQ(tk::call({"winfo", "manager", label.path()}), "");  // left for the caller to lay out
    }

    int clicks = 0;
    ui::Button button = cyber_button(box, "Flash", [&] { ++clicks; }, theme);
    button.invoke();
    button.invoke();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(button.cget("fg_color").str(), "#FF9900");
    EXPECT_EQ(button.cget("hover_color").str(), "#FF3355");
    EXPECT_EQ(button.cget("text_color").str(), "#E8FFF5");
    EXPECT_EQ(button.cget("border_color").str(), "#FF9900");
    EXPECT_EQ(button.cget("border_width").integer(), 1);
    EXPECT_EQ(button.cget("font").font(), ui::Font("Consolas", 11, "bold"));
}

TEST_F(CyberUiTest, MessageWindowReturnsAtOnceAndOkClosesIt) {
    // A kind that is neither "info" nor "warning" must still give a working window.
    for (const char* kind : {"info", "warning", "anything"}) {
        ui::Toplevel window = cyber_message(parent, "Firmware", "No image found.\nDownload one first.", kind);
        ASSERT_TRUE(window.winfo_exists()) << kind;
        EXPECT_EQ(window.title(), "Firmware");
        EXPECT_EQ(label_texts(window), std::vector<std::string>{"No image found.\nDownload one first."});
        EXPECT_EQ(tk::call({"grab", "current"}), "");
        find_button(window, "OK").invoke();
        pump(10);
        EXPECT_FALSE(window.winfo_exists()) << kind;
    }
}

TEST_F(CyberUiTest, FactoriesRefuseWorkerThreads) {
    std::string error;
    std::thread worker([&] {
        // The exception is caught inside the worker because one that escapes a thread's function
        // ends the program. The text is read only after join, so the two threads do not touch it
        // at once.
        try {
            cyber_message(parent, "x", "y");
        } catch (const std::logic_error& e) {
            error = e.what();
        }
    });
    worker.join();
    EXPECT_NE(error.find("GUI thread"), std::string::npos) << error;
}

}  // namespace
