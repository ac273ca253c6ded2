/*
 * Builds a small window with a calendar and a time field, and turns what is picked there into a
 * time-sync payload. Opening only creates the widgets; the work starts with a click on the button.
 * The day and the parsed time are then joined to one local moment, which is converted, logged and
 * handed to the host, and the window is destroyed last. A step that throws therefore leaves the
 * window there for another try.
 */
#include "controller/manual_time_dialog.h"

#include <ctime>
#include <stdexcept>
#include <vector>

#include "net/controller_protocol.h"
#include "ui/button.h"
#include "ui/calendar.h"
#include "ui/entry.h"
#include "ui/font.h"
#include "ui/frame.h"
#include "ui/label.h"
#include "ui/window.h"
#include "util/clock.h"
#include "util/convert.h"
#include "util/summer_time.h"

namespace korvelt {

std::optional<std::pair<int, int>> parse_hour_minute(std::string_view text) {
    std::vector<std::string_view> pieces;
    for (size_t start = 0;;) {
        const size_t colon = text.find(':', start);
        pieces.push_back(text.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start));
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }
    // A text without a colon yields one piece and is refused, while "7:05:59" yields three and
    // gives 7 and 5.
    if (pieces.size() < 2) return std::nullopt;
    const auto hour = py_int_text(pieces[0]);
    const auto minute = py_int_text(pieces[1]);
    // The range is checked before the casts below, so narrowing to int cannot change a number.
    if (!hour || !minute || *hour < 0 || *hour > 23 || *minute < 0 || *minute > 59) return std::nullopt;
    return std::pair{static_cast<int>(*hour), static_cast<int>(*minute)};
}

namespace {

// The picked moment to the board; the dialog closes. Any failure keeps it open with one line.
void save_manual_time(ui::Toplevel popup, const ui::Calendar& cal, const ui::Entry& entry_time, ManualTimeHost& host) {
    // The thrown texts are not shown: the handler logs one fixed line, whether the day is missing,
    // the time is malformed or the host throws.
    try {
        const auto day = cal.selection_get();
        if (!day) throw std::runtime_error("no day selected");
        const auto time = parse_hour_minute(entry_time.get());
        if (!time) throw std::runtime_error("Ungültiger Zeitbereich.");
        // Seconds are fixed at 0, so "14:30" stands for 14:30:00 on the picked day.
        const LocalDateTime picked{day->year, day->month, day->day, time->first, time->second, 0};
        // All three arguments come from the picked moment, not from the time now, so a July day
        // picked in January is judged for summer time as July.
        const Json payload = net::time_sync_payload(picked, local_to_posix(picked), is_central_european_dst(picked));
        // Logged before the hand-over, so this line tells what was picked, not that the board took
        // it.
        host.log_message("🕒 Manuelle Zeit gesetzt: " + format_date_time(picked, "%d.%m.%Y %H:%M:%S"), "ok");
        host.send_time_to_hardware(payload);
        popup.destroy();
    } catch (const std::exception&) {
        host.log_message("❌ Zeit-Format ungültig! Bitte HH:MM eingeben.", "err");
    }
}

}  // namespace

void open_manual_time_dialog(const ui::Widget& parent, ManualTimeHost& host) {
    ui::Toplevel popup(parent, {{"fg_color", "#13131F"}});
    popup.title("🕒 Manuelle Zeit-Synchronisation");
    popup.geometry("400x450");
    popup.resizable(false, false);
    // Pending events are handled first, so that the window can be on screen when it asks for the
    // grab.
    popup.update();
    popup.grab_set();  // without the grab the dialog still works

    ui::Label(popup, {{"text", "MANUELLE DATUM- & ZEITSTEUERUNG"},
                      {"font", ui::Font("Consolas", 11, "bold")},
                      {"text_color", "#FFBB22"}})
        .pack({{"pady", {15, 5}}});
    const LocalDateTime now = local_date_time(std::time(nullptr));
    ui::Calendar cal(popup, {{"selectmode", "day"}});  // today, selected
    cal.pack({{"pady", 10}, {"padx", 20}, {"fill", "both"}, {"expand", true}});

    ui::Frame f_entry(popup, {{"fg_color", "transparent"}});
    f_entry.pack({{"fill", "x"}, {"padx", 20}, {"pady", 5}});
    ui::Label(f_entry, {{"text", "Uhrzeit (HH:MM):"}, {"font", ui::Font("Consolas", 11)}, {"text_color", "#E8E8F0"}})
        .pack({{"side", "left"}, {"padx", 5}});
    ui::Entry entry_time(f_entry, {{"width", 80},
                                   {"font", ui::Font("Consolas", 12)},
                                   {"fg_color", "#0F0F1E"},
                                   {"border_color", "#22223A"}});
    entry_time.pack({{"side", "left"}, {"padx", 5}});
    // The field holds the minute at which the dialog opened and does not follow the clock; the
    // text has the form parse_hour_minute accepts.
    entry_time.insert(0, format_date_time(now, "%H:%M"));

    ui::Button btn_save(popup, {{"text", "💾 Zeit an Vantor übertragen"},
                                {"fg_color", "#00CC66"},
                                {"hover_color", "#009955"},
                                {"text_color", "#13131F"},
                                {"font", ui::Font("Consolas", 11, "bold")},
                                {"height", 32}});
    // The handles are captured by value because these locals end before a click can come; the host
    // is captured by reference.
    btn_save.configure({{"command", [popup, cal, entry_time, &host] { save_manual_time(popup, cal, entry_time, host); }}});
    btn_save.pack({{"fill", "x"}, {"pady", 15}, {"padx", 20}});
}

}  // namespace korvelt
