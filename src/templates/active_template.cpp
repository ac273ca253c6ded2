/*
 * Lets the user choose which template stored on the controller is active, and confirms its
 * deletion. The selector fetches the list, shows one radio button per name and passes the choice
 * to confirm, which sends it to the same address and ends with a short notice over the main
 * window. Network calls run off the GUI thread under a studio-wide operation guard, taken before
 * each exchange and given up once the reply is in, so no window or message box here is opened
 * while it is held.
 */
#include "templates/active_template.h"

#include "dialogs/messagebox.h"
#include "net/controller_protocol.h"
#include "tk/off_gui.h"
#include "tk/operation.h"
#include "ui/button.h"
#include "ui/frame.h"
#include "ui/label.h"
#include "ui/radio_button.h"
#include "ui/variable.h"
#include "ui/window.h"
#include "util/console.h"
#include "util/convert.h"

namespace korvelt {

namespace {

constexpr int TOAST_WIDTH = 360, TOAST_HEIGHT = 120, TOAST_MS = 3000;

// Quotes and separates the names for the console: a and b give ['a', 'b'], and an empty list gives
// [].
std::string listed(const std::vector<std::string>& names) {
    std::string out = "[";
    for (size_t i = 0; i < names.size(); ++i) out += (i ? ", '" : "'") + names[i] + "'";
    return out + "]";
}

// The list, the activation and the deletion ask the controller as the studio's one long
// operation; the first two wait for it with the window answering.
const std::string TEMPLATE_REQUEST = "The template request";

// Empty when another operation is running. The refusal has then already been logged, so callers
// simply return.
std::optional<tk::Operation> begin_request(TemplatesHost& host) {
    std::optional<tk::Operation> request = tk::begin_operation(TEMPLATE_REQUEST);
    if (!request)
        host.log_message(tk::refusal_line(TEMPLATE_REQUEST, "⚠️ [TEMPLATES] The controller is still being asked "
                                                            "about its templates; wait for its answer."),
                         "warn");
    return request;
}

// The stored templates; none when the controller cannot be asked or answers anything else.
net::TemplateList fetch_templates(const std::string& address) {
    // Capturing by reference is fine here: run_off_gui returns the reply itself, so `address` is
    // still alive while the exchange runs.
    const net::HttpResponse reply = tk::run_off_gui([&] { return net::controller_exchange(net::TEMPLATES, address); });
    if (!reply.answered) {
        console::line("❌ TEMPLATE LOAD ERROR: " + reply.error);
        return {};
    }
    if (reply.status != 200) return {};
    const auto list = net::read_templates(reply.body);
    if (!list) {
        console::line("❌ TEMPLATE LOAD ERROR: the reply is no JSON object");
        return {};
    }
    console::line("📂 BOARD TEMPLATES: " + listed(list->names));
    console::line("⭐ ACTIVE TEMPLATE: " + list->active.value_or("None"));
    return *list;
}

// Runs when the selector's button is pressed. The window closes only after a 200 reply; after a
// missing choice, a busy controller or an error it stays open for another try.
void confirm(TemplatesHost& host, const std::string& address, const ui::StringVar& selection, ui::Toplevel window) {
    const std::string name = selection.get();
    // Empty while no radio button has been chosen and none was preselected.
    if (name.empty()) {
        dialogs::showwarning("NO SELECTION", "⚠️ Please select a template.", host.window());
        return;
    }
    std::optional<tk::Operation> request = begin_request(host);
    if (!request) return;
    console::line("⭐ ACTIVE TEMPLATE: " + name);
    const net::HttpResponse reply = tk::run_off_gui([&] {
        return net::controller_exchange(net::SET_ACTIVE_TEMPLATE, address, net::template_choice_body(name));
    });
    // Released before any message box opens; otherwise the studio would count as busy until the
    // user closed the box.
    request.reset();
    if (!reply.answered) {
        console::line("❌ ACTIVE SET ERROR: " + reply.error);
        dialogs::showerror("CONNECTION ERROR", reply.error, host.window());
        return;
    }
    console::line("⭐ ACTIVE RESPONSE: " + reply.body);
    if (reply.status != 200) {
        dialogs::showerror("ACTIVE ERROR", "⚠️ ESP refused template activation.", host.window());
        return;
    }
    console::line("✅ TEMPLATE ACTIVATED: " + name);
    // The selector goes first, so the notice is attached to the main window and not to the one
    // being destroyed.
    window.destroy();
    show_template_activated(host.window(), name);
}

}  // namespace

void open_active_template_selector(TemplatesHost& host) {
    std::optional<tk::Operation> request = begin_request(host);
    if (!request) return;
    console::line("🟣 [ACTIVE TEMPLATE] Öffne Auswahl");
    const std::string address = host.controller_address();  // the choice goes where the list came from
    console::line("🌐 TEMPLATE API IP: " + address);
    const net::TemplateList list = fetch_templates(address);
    // Ends the list request before the selector opens. confirm begins an operation of its own,
    // which would be refused if this one were still held.
    request.reset();
    console::line("==============================\nDEBUG BEFORE CHECK\ntemplates = " + listed(list.names) +
                  "\nactive_template = " + list.active.value_or("None") + "\n==============================");
    if (list.names.empty()) {
        dialogs::showwarning("NO TEMPLATES", "⚠️ Please upload a template first.", host.window());
        return;
    }

    ui::Toplevel window(host.window(), {{"fg_color", "#080A10"}});
    window.title("◉ SET ACTIVE TEMPLATE");
    window.geometry("430x360");
    window.lift();
    window.focus_force();
    window.update();
    window.grab_set();  // without the grab the window still works

    ui::Label(window, {{"text", "◉ SELECT ACTIVE TEMPLATE"}, {"text_color", "#CC66FF"}, {"font", {"Consolas", 15, "bold"}}})
        .pack({{"pady", {20, 10}}});
    const ui::StringVar selection("");
    for (const std::string& name : list.names) {
        console::line("🟣 RADIO: " + name);
        // `active` is optional, and an empty one equals no name. Nothing is then preselected, and
        // confirm asks for a choice.
        if (name == list.active) selection.set(name);
        ui::RadioButton(window, {{"text", name},
                                 {"value", name},
                                 {"variable", selection},
                                 {"fg_color", "#CC33FF"},
                                 {"hover_color", "#FF66FF"},
                                 {"border_color", "#CC33FF"},
                                 {"text_color", "#00FF66"},
                                 {"font", {"Consolas", 12}}})
            .pack({{"padx", 30}, {"pady", 8}, {"anchor", "w"}});
    }
    // The button is pressed after this function has returned, so the command takes `address` by
    // value. It refers to the host by reference, so the host must outlive the window.
    ui::Button(window, {{"text", "◉ SET ACTIVE TEMPLATE"},
                        {"fg_color", "#0D0E15"},
                        {"hover_color", "#21102A"},
                        {"border_color", "#CC33FF"},
                        {"border_width", 2},
                        {"text_color", "#CC66FF"},
                        {"font", {"Consolas", 12, "bold"}},
                        {"corner_radius", 4},
                        {"width", 240},
                        {"height", 35},
                        {"command", [&host, address, selection, window] { confirm(host, address, selection, window); }}})
        .pack({{"pady", 25}});
}

// Centres the notice on the main window. A window at (100, 50) of 1201 by 800 gives x = 100 + 600
// - 180 = 520 and y = 50 + 400 - 60 = 390. A window narrower than the notice puts x to the left of
// its own edge.
std::pair<long long, long long> toast_position(long long x, long long y, long long width, long long height) {
    return {x + floor_div(width, 2LL) - TOAST_WIDTH / 2, y + floor_div(height, 2LL) - TOAST_HEIGHT / 2};
}

void show_template_activated(const ui::Widget& main_window, const std::string& name) {
    ui::Toplevel toast(main_window, {{"fg_color", "#080A10"}});
    toast.title("SYSTEM");
    // Takes away the window manager's frame and with it the close button, so the timer at the end
    // is what removes the notice.
    toast.overrideredirect(true);
    const auto [x, y] =
        toast_position(main_window.winfo_x(), main_window.winfo_y(), main_window.winfo_width(), main_window.winfo_height());
    // A negative position comes out as "+-30", which Tk reads as 30 pixels beyond the left or top
    // edge; a bare "-30" would count from the opposite edge.
    toast.geometry(std::to_string(TOAST_WIDTH) + "x" + std::to_string(TOAST_HEIGHT) + "+" + std::to_string(x) + "+" +
                   std::to_string(y));
    toast.lift();
    toast.focus_force();
    ui::Frame frame(toast, {{"fg_color", "#080A10"}, {"border_color", "#CC33FF"}, {"border_width", 2}, {"corner_radius", 6}});
    frame.pack({{"fill", "both"}, {"expand", true}, {"padx", 2}, {"pady", 2}});
    ui::Label(frame, {{"text", "✓ TEMPLATE ACTIVATED\n\n" + name}, {"text_color", "#00FF66"}, {"font", {"Consolas", 13, "bold"}}})
        .pack({{"expand", true}});
    toast.after(TOAST_MS, [toast]() mutable { toast.destroy(); });
}

// The operation begun here is a temporary that ends with the condition testing it. It only checks
// that no other operation is running, and is held neither while the question is open nor during
// the host's deletion.
void confirm_delete_active_template(TemplatesHost& host) {
    // Under the list's and the activation's guard; its question would wait under theirs.
    if (!begin_request(host)) return;
    const bool yes = dialogs::askyesno(
        "⚠️ Delete Active Template",
        "Do you really want to delete the active template from the Vantor board?\n\nThe current aquarium profile will be "
        "removed from the controller.",
        host.window());
    console::line(std::string("🔥 DELETE CONFIRM RESULT: ") + py_bool(yes));
    if (!yes) {
        console::line("🔥 DELETE CANCELLED");
        return;
    }
    console::line("🔥 DELETE YES BLOCK ENTERED");
    console::line("🔥 CALLING NETWORK DELETE");
    // The host does the deletion and reports on it; the console line after it says only that the
    // call came back.
    host.delete_active_template();
    console::line("🔥 NETWORK DELETE RETURNED");
}

}  // namespace korvelt
