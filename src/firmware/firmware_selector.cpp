// The window in which the user picks the firmware build to flash: one radio row per image,
// centred over the main window and following it, waiting without a grab.
#include <memory>

#include "dialogs/box_style.h"
#include "dialogs/theme_tables.h"
#include "firmware/firmware_database.h"
#include "firmware/firmware_manager.h"
#include "ui/kit.h"
#include "util/convert.h"
#include "util/random.h"

namespace korvelt {

namespace {

constexpr int WIDTH = 520;
constexpr int HEIGHT = 500;
constexpr const char* BACKGROUND = "#13131F";

// The radio value of an entry: its file name, or its text form when it is no text.
std::string file_of(const Json& firmware) { return member_text(firmware, "file"); }

// State shared by the button's handler and the function that waits below. It is held through a
// shared_ptr because the handler lives inside the window while the result is read after the window
// is gone. selected_fw stays empty unless the button finds a matching entry, so closing the window
// in another way yields nothing.
struct Selection {
    Json firmwares;
    ui::StringVar choice{""};
    std::optional<Json> selected_fw;
};

// Runs once when the dialog opens and again at each <Configure> event of the owner, even after the
// dialog was destroyed. Both windows are therefore asked whether they still exist before any
// coordinate is read.
void place_over(const ui::Widget& parent, ui::Toplevel& win) {
    try {
        if (!win.winfo_exists() || !parent.winfo_exists()) return;
        win.geometry(dialogs::centred_geometry(parent.winfo_rootx(), parent.winfo_rooty(), parent.winfo_width(),
                                               parent.winfo_height(), WIDTH, HEIGHT));
    } catch (...) {
        // A parent being torn down leaves the dialog where it is.
    }
}

}  // namespace

std::optional<Json> FirmwareManager::open_firmware_selector(const Json& controller) {
    if (!truthy(controller)) {
        log("❌ [FIRMWARE] No controller data");
        return std::nullopt;
    }
    // A missing member becomes an empty array and a controller that is no object becomes null. The
    // test below turns both down, so the window is not built without at least one row.
    const Json firmwares = controller.is_object() ? controller.value("firmwares", Json::array()) : Json();
    if (!firmwares.is_array() || firmwares.empty()) {
        log("❌ [FIRMWARE] No firmware entries found");
        return std::nullopt;
    }
    log("📦 [FIRMWARE] Available versions: " + std::to_string(firmwares.size()));
    for (const Json& fw : firmwares) log(" - " + member_text(fw, "version") + " " + file_of(fw));

    auto selection = std::make_shared<Selection>();
    selection->firmwares = firmwares;
    // A null parent stands for the main window, whose path is ".".
    const ui::Widget owner = parent.is_null() ? ui::Widget(".") : parent;

    ui::Toplevel win(owner, {{"fg_color", BACKGROUND}});
    win.title("🧩 Firmware Selector");
    // Placed by hand the first time, since the binding below acts only when the owner next moves
    // or changes size.
    place_over(owner, win);
    // Stays bound after the dialog has gone, and then does nothing.
    ui::Widget(owner).bind("<Configure>", [owner, win]() mutable { place_over(owner, win); });
    win.resizable(false, false);
    // Without a grab the main window stays usable and could cover the dialog, so the dialog is
    // kept in front.
    win.attributes("-topmost", true);

    ui::Label(win, {{"text", "VANTOR FIRMWARE SELECTOR\n" + member_text(controller, "display_name")},
                    {"font", ui::Font("Consolas", 14, "bold")},
                    {"text_color", "#00FFCC"}})
        .pack({{"pady", 15}});
    ui::Label(win, {{"text", "Recommended: " + member_text(controller, "recommended")},
                    {"font", ui::Font("Consolas", 11)},
                    {"text_color", "#7777AA"}})
        .pack({{"pady", 5}});

    // Packed before the rows, so a long list scrolls and the button stays in view.
    ui::Button(win, {{"text", "🚀 Firmware auswählen"},
                     {"fg_color", "#00CC66"},
                     {"text_color", BACKGROUND},
                     {"font", ui::Font("Consolas", 11, "bold")},
                     {"command",
                      [this, selection, win]() mutable {
                          // The variable starts as "" and changes when a row is picked, so empty
                          // text means no choice yet. The handler then returns with the window
                          // still open.
                          const std::string choice = selection->choice.get();
                          if (choice.empty()) {
                              log("⚠️ [FIRMWARE] No firmware selected");
                              return;
                          }
                          // The radio value is only the file's text, so the whole entry has to be
                          // found again here. When two entries share one file text, the first in
                          // catalogue order is taken.
                          for (const Json& fw : selection->firmwares) {
                              if (file_of(fw) != choice) continue;
                              selection->selected_fw = fw;
                              log("⭐ [FIRMWARE] Selected: " + choice);
                              break;
                          }
                          // Destroying the window ends wait_window below, so selected_fw has to be
                          // set before this call.
                          win.destroy();
                      }}})
        .pack({{"side", "bottom"}, {"pady", 20}});

    ui::ScrollableFrame rows(win, {{"fg_color", BACKGROUND}});
    rows.pack({{"fill", "both"}, {"expand", true}});
    using dialogs::CYBER_COLORS;
    for (const Json& fw : firmwares) {
        ui::Frame row(rows, {{"fg_color", std::string(CYBER_COLORS["dark"])}, {"corner_radius", 8}});
        row.pack({{"fill", "x"}, {"padx", 30}, {"pady", 4}});
        // All rows share one variable, which makes them exclusive. The value must come from
        // file_of, because the button's handler compares the choice with that same text.
        ui::RadioButton(row, {{"text", member_text(fw, "version") + "  - " + file_of(fw)},
                              {"variable", selection->choice},
                              {"value", file_of(fw)},
                              {"font", ui::Font("Consolas", 11)},
                              {"text_color", "#FFFFFF"},
                              {"fg_color", std::string(CYBER_COLORS["aqua"])},
                              {"hover_color", std::string(CYBER_COLORS["cyan"])},
                              {"command",
                               [row]() mutable {
                                   // Decoration only: picking a row recolours its frame at random
                                   // and leaves the selection alone.
                                   static const std::string_view firmware_colors[] = {
                                       CYBER_COLORS["aqua"],   CYBER_COLORS["cyan"],   CYBER_COLORS["neon_green"],
                                       CYBER_COLORS["violet"], CYBER_COLORS["orange"], CYBER_COLORS["blue"]};
                                   row.configure({{"fg_color", std::string(random_color(firmware_colors))}});
                               }}})
            .pack({{"anchor", "w"}, {"padx", 15}, {"pady", 6}});
    }

    // The event loop keeps running here, so other handlers of the program may run before this
    // returns. The button's handler holds `this`, so the manager must outlive the window.
    win.wait_window();
    return selection->selected_fw;
}

}  // namespace korvelt
