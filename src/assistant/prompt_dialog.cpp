/*
 * Builds the window in which the user types, pastes or dictates a description of the day. The text
 * box starts with a placeholder that focus or a paste removes. The host is given the box's path,
 * and both buttons call back into the host: one passes the stripped text to the review, the other
 * starts dictation. The callbacks run after the builder has returned, so they hold copies of the
 * widget handles and a reference to the host, which must live as long as the dialog.
 */
#include "assistant/prompt_dialog.h"

#include "ui/button.h"
#include "ui/font.h"
#include "ui/frame.h"
#include "ui/label.h"
#include "ui/text_box.h"
#include "ui/window.h"
#include "util/convert.h"

namespace korvelt {

namespace {

// The box shows the placeholder whenever its text holds this anywhere.
constexpr std::string_view PLACEHOLDER_MARKER = "Type your";

void clear_placeholder(ui::TextBox& box) {
    if (box.get("1.0", "end").find(PLACEHOLDER_MARKER) != std::string::npos) box.erase("1.0", "end");
}

}  // namespace

void open_prompt_dialog(AssistantHost& host) {
    ui::Toplevel prompt_win(host.window(), {{"fg_color", "#13131F"}});
    prompt_win.title("🤖 AI Light Assistant Cockpit");
    prompt_win.geometry("480x250");
    prompt_win.resizable(false, false);
    // Lets pending window work run first, as the grab on the next line can only take hold of a
    // viewable window.
    prompt_win.update_idletasks();
    prompt_win.grab_set();  // refused while the window is not viewable yet; it works without

    ui::Label(prompt_win, {{"text", "SPECIFY YOUR INDIVIDUAL DAY SCHEDULE PROFILE:"},
                           {"font", ui::Font("Consolas", 10, "bold")},
                           {"text_color", "#00FFCC"}})
        .pack({{"anchor", "w"}, {"padx", 25}, {"pady", {15, 0}}});

    ui::TextBox text_prompt(prompt_win, {{"height", 100},
                                         {"font", ui::Font("Consolas", 12)},
                                         {"fg_color", "#0F0F1E"},
                                         {"text_color", "#FFFFFF"},
                                         {"border_color", "#2B2B3C"},
                                         {"border_width", 1}});
    text_prompt.pack({{"fill", "x"}, {"padx", 25}, {"pady", 8}});
    text_prompt.insert("1.0", std::string(PROMPT_PLACEHOLDER));
    // The lambda is mutable because clear_placeholder takes the captured handle by non-const
    // reference.
    text_prompt.bind("<FocusIn>", [text_prompt]() mutable { clear_placeholder(text_prompt); });
    // Once, at the cursor, instead of the text widget's own paste.
    text_prompt.bind("<Control-v>", [text_prompt, prompt_win]() mutable {
        // Has to come before the insert: with the marker still in the box, the next focus would
        // erase the pasted text together with the placeholder.
        clear_placeholder(text_prompt);
        if (const auto clip = prompt_win.clipboard_get()) text_prompt.insert("insert", *clip);
        // Returned even when the clipboard gave nothing; in Tk "break" stops the event here, so
        // the widget's class binding does not paste a second time.
        return "break";
    });
    host.set_prompt_box(text_prompt.path());

    ui::Frame btn_frame(prompt_win, {{"fg_color", "transparent"}});
    btn_frame.pack({{"fill", "x"}, {"padx", 25}, {"pady", {5, 10}}});
    // The weights share out the spare width 3 to 1: of 400 spare pixels, 300 go to column 0 and
    // 100 to column 1.
    btn_frame.grid_columnconfigure(0, {{"weight", 3}});
    btn_frame.grid_columnconfigure(1, {{"weight", 1}});

    ui::Button btn_send(btn_frame, {{"text", "⚡ Send to Matrix Review"},
                                    {"font", ui::Font("Consolas", 11, "bold")},
                                    {"fg_color", "#00CC66"},
                                    {"text_color", "#13131F"},
                                    {"height", 30}});
    // A review that fails keeps the dialog open with its text.
    btn_send.configure({{"command", [&host, text_prompt, prompt_win]() mutable {
                             // Stripping also removes the newline that a Tk text widget keeps at
                             // its end.
                             if (host.open_ai_review_popup(py_strip(text_prompt.get("1.0", "end"))))
                                 prompt_win.destroy();
                         }}});
    btn_send.grid({{"row", 0}, {"column", 0}, {"padx", {0, 4}}, {"sticky", "ew"}});

    ui::Button btn_mic(btn_frame, {{"text", "🎙️ Listen"},
                                   {"font", ui::Font("Consolas", 11, "bold")},
                                   {"fg_color", "#2E2E50"},
                                   {"text_color", "#FFBB22"},
                                   {"height", 30},
                                   {"command", [&host] { host.start_microphone_dictation(); }}});
    btn_mic.grid({{"row", 0}, {"column", 1}, {"padx", {4, 0}}, {"sticky", "ew"}});
}

}  // namespace korvelt
