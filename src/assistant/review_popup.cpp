/*
 * Shows the calculated plan for approval and acts on the answer. open_review_popup builds the
 * window from the user's text, a table with a row per step and two buttons. The button callbacks
 * hold the window handle, and for saving also the text and the steps, by value, as they run after
 * the builder has returned; the host is held by reference and must outlive the popup. Accepting
 * writes the preset before the host gets the profile, so a failed write adds none.
 */
#include "assistant/review_popup.h"

#include "assistant/ai_preset.h"
#include "assistant/step_records.h"
#include "dialogs/messagebox.h"
#include "documents/slot_registry.h"
#include "ui/button.h"
#include "ui/font.h"
#include "ui/frame.h"
#include "ui/label.h"
#include "ui/scrollable_frame.h"
#include "ui/text_box.h"
#include "util/convert.h"

namespace korvelt {

namespace {

// Expects a list of step records: t_str throws on a record without "min", while b_str shows
// missing levels as zeros. An empty list leaves the header row alone.
void add_table(const ui::Widget& popup, const Json& calculated_steps) {
    ui::ScrollableFrame table_frame(popup, {{"height", 140}, {"corner_radius", 6}, {"fg_color", "#0F0F1E"}});
    table_frame.pack({{"fill", "both"}, {"expand", false}, {"padx", 20}, {"pady", 5}});

    ui::Frame header(table_frame, {{"fg_color", "transparent"}});
    header.pack({{"fill", "x"}, {"pady", 2}});
    const ui::Font header_font("Consolas", 10, "bold");
    ui::Label(header, {{"text", "Uhrzeit"}, {"width", 65}, {"font", header_font}, {"text_color", "#7777AA"}})
        .pack({{"side", "left"}});
    // In the rows' size, so that each channel name stands over its column of levels.
    ui::Label(header, {{"text", CHANNEL_COLUMNS}, {"font", ui::Font("Consolas", 11, "bold")}, {"text_color", "#7777AA"}})
        .pack({{"side", "left"}, {"padx", 25}});

    const ui::Font time_font("Consolas", 11, "bold");
    const ui::Font values_font("Consolas", 11);
    for (const Json& record : calculated_steps) {
        ui::Frame row(table_frame, {{"fg_color", "#1A1A2E"}, {"corner_radius", 4}});
        row.pack({{"fill", "x"}, {"pady", 1}});
        ui::Label(row, {{"text", t_str(record)}, {"width", 65}, {"font", time_font}, {"text_color", "#00FFCC"}})
            .pack({{"side", "left"}, {"padx", 5}});
        ui::Label(row, {{"text", b_str(record)}, {"font", values_font}, {"text_color", "#E8E8F0"}})
            .pack({{"side", "left"}, {"padx", 30}});
    }
}

}  // namespace

void open_review_popup(AssistantHost& host, const std::string& text_input, Json calculated_steps) {
    ui::Toplevel popup(host.window());
    popup.title("🤖 AI Schedule Control");
    popup.geometry("540x560");
    popup.resizable(false, false);
    popup.update_idletasks();
    popup.grab_set();  // refused while the window is not viewable yet; it works without
    popup.configure({{"fg_color", "#13131F"}});

    const ui::Font caption_font("Consolas", 10, "bold");
    ui::Label(popup, {{"text", "YOUR TEXT:"}, {"font", caption_font}, {"text_color", "#7777AA"}})
        .pack({{"anchor", "w"}, {"padx", 20}, {"pady", {15, 0}}});
    ui::TextBox text_preview(popup, {{"height", 50},
                                     {"corner_radius", 6},
                                     {"font", ui::Font("Consolas", 11)},
                                     {"fg_color", "#0F0F1E"},
                                     {"text_color", "#FFFFFF"}});
    text_preview.pack({{"fill", "x"}, {"padx", 20}, {"pady", 4}});
    // Filled before the box is disabled below, because a disabled Tk text widget ignores inserts.
    text_preview.insert("1.0", py_strip(text_input));
    text_preview.configure({{"state", "disabled"}});

    ui::Label(popup, {{"text", "CALCULATED CHANNEL BRIGHTNESSES:"}, {"font", caption_font}, {"text_color", "#00FFCC"}})
        .pack({{"anchor", "w"}, {"padx", 20}, {"pady", {10, 0}}});
    // The table has to be built before the create button, whose callback takes the steps over by
    // move.
    add_table(popup, calculated_steps);

    ui::Frame btn_frame(popup, {{"fg_color", "transparent"}});
    btn_frame.pack({{"side", "bottom"}, {"fill", "x"}, {"padx", 20}, {"pady", 20}});
    // Equal weights give both buttons the same share of the spare width.
    btn_frame.grid_columnconfigure(0, {{"weight", 1}});
    btn_frame.grid_columnconfigure(1, {{"weight", 1}});
    const ui::Font button_font("Consolas", 11, "bold");
    ui::Button(btn_frame, {{"text", "💾 Create & import file"},
                           {"font", button_font},
                           {"fg_color", "#00CC66"},
                           {"hover_color", "#009955"},
                           {"text_color", "#13131F"},
                           {"height", 32},
                           {"command", [&host, popup, text_input, steps = std::move(calculated_steps)] {
                                // The callback keeps its own steps and passes them on as const, so
                                // after a failed save the button can be pressed again with the
                                // same plan.
                                commit_and_save(host, popup, text_input, steps);
                            }}})
        .grid({{"row", 0}, {"column", 0}, {"padx", 5}, {"sticky", "ew"}});
    ui::Button(btn_frame, {{"text", "✕ Cancel"},
                           {"font", button_font},
                           {"fg_color", "#FF4444"},
                           {"text_color", "#FFFFFF"},
                           {"height", 32},
                           {"command", [&host, popup] { abort_mission(host, popup); }}})
        .grid({{"row", 0}, {"column", 1}, {"padx", 5}, {"sticky", "ew"}});
}

void commit_and_save(AssistantHost& host, ui::Toplevel popup, const std::string& text_input,
                     const Json& calculated_steps) {
    // Derived once and used for both the mode and the file, so that the two go by the same base
    // name.
    const std::string base_name = assistant_base_name(text_input);
    ModePtr mode;
    try {
        // Built before anything is written, so steps that cannot become a mode leave no new file
        // behind.
        mode = ai_preset_mode(base_name, calculated_steps);
        const std::filesystem::path file =
            write_ai_preset(host.presets_folder(), host.last_path_file(), base_name, calculated_steps);
        // Looked up by the path that write_ai_preset returned, so it has to follow the write.
        mode->document = registry_file_text(file.string());
    } catch (const std::exception& e) {
        // An exception from any of the three steps above ends here. The return skips the host's
        // new profile and the close, which leaves the popup ready for another try or a cancel.
        host.log_message(std::string("❌ AI Save error: ") + e.what(), "err");
        return;
    }
    // Reached only when the mode is complete, with its document text already set.
    host.add_assistant_profile(mode);
    // Closed before the confirmation box appears, so that the popup's input grab is gone by then.
    popup.destroy();
    dialogs::showinfo("AI System", "AI lighting plan successfully generated and saved to JSON storage!");
}

// Nothing has been written or handed to the host before the create button is pressed, so there is
// nothing to undo here.
void abort_mission(AssistantHost& host, ui::Toplevel popup) {
    host.log_message("[INFO] ❌ AI suggestion cancelled by the user.", "info");
    popup.destroy();
}

}  // namespace korvelt
