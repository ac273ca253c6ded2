/*
 * Shows a profile's steps as rows and rebuilds them all on each refresh, either at once or after a
 * burst of requests has calmed down. Delayed requests meet in one shared Pending record: the
 * newest profile replaces the one before, and a single timer chain watches the timestamps until a
 * rebuild is due. The timers share ownership of that record, so it outlives the list and can tell
 * a late timer that the list is gone.
 */
#include "slots/step_list.h"

#include <functional>

#include "i18n/translations.h"
#include "model/channels.h"
#include "tk/events.h"
#include "ui/button.h"
#include "ui/label.h"

namespace korvelt {

std::string step_list_title(const std::filesystem::path& translations, const std::string& language) {
    return translated_text(translations, language, keys::LBL_TIMEPOINTS_LIST);
}

std::string step_time_text(long long minute) { return "⏱ " + clock_text(minute); }

namespace {

const ui::Font LEVEL_FONT("Consolas", 9, "bold");

}  // namespace

ModernStepList::ModernStepList(const ui::Widget& master, StepListHost& owner,
                               const std::filesystem::path& translations)
    : app(owner) {
    frame = ui::ScrollableFrame(master, {{"fg_color", "#141426"},
                                         {"corner_radius", 12},
                                         {"label_text", step_list_title(translations, app.current_lang())},
                                         {"label_fg_color", "transparent"},
                                         {"label_text_color", "#6A6A8A"},
                                         {"label_font", {"Consolas", 10, "bold"}}});
}

// A timer may still fire after this. It reads `live` from the record it co-owns and returns before
// it touches the destroyed list.
ModernStepList::~ModernStepList() { pending_->live = false; }

void ModernStepList::refresh_steps(const ModePtr& mode) {
    // Clearing these first makes an outstanding timer return without a second rebuild, since it
    // finds `queued` false.
    pending_->mode = nullptr;
    pending_->queued = false;
    for (ui::Frame& row : step_rows) row.destroy();
    step_rows.clear();
    // Tested after the old rows are destroyed, so a null mode empties the list.
    if (!mode) return;
    const auto steps = mode->sorted_steps();
    // Every level field as wide as "100%", so the five columns line up row under row and
    // fit beside the time and the Edit button in the left panel.
    const int level_width = LEVEL_FONT.measure("100%") + 2;
    for (size_t i = 0; i < steps.size(); ++i) {
        const StepPtr& step = steps[i];
        ui::Frame row(frame, {{"fg_color", i % 2 == 0 ? "#1A1A2E" : "#22223A"}, {"corner_radius", 6}});
        row.pack({{"fill", "x"}, {"pady", 2}, {"padx", 4}});
        step_rows.push_back(row);
        ui::Label(row, {{"text", step_time_text(step->time_min)},
                        {"font", {"Consolas", 11, "bold"}},
                        {"text_color", "#E8E8F0"}})
            .pack({{"side", "left"}, {"padx", 6}, {"pady", 3}});
        // The button is placed before the levels, so a narrow panel narrows the levels, not the button.
        StepListHost* host = &app;
        // The command keeps the step by shared pointer, not by row index, so the button still
        // opens the same step if the profile's order has changed since the rows were built.
        ui::Button(row, {{"text", "Edit"},
                         {"width", 40},
                         {"height", 22},
                         {"fg_color", "#2E2E50"},
                         {"hover_color", "#00CC66"},
                         {"font", {"Consolas", 10, "bold"}},
                         {"command", [host, step] { host->edit_step(step); }}})
            .pack({{"side", "right"}, {"padx", 4}, {"pady", 2}});
        ui::Frame values(row, {{"fg_color", "transparent"}});
        values.pack({{"side", "left"}, {"expand", true}, {"fill", "x"}, {"padx", 2}});
        for (int c = 0; c < NUM_CH; ++c) {
            // A step with fewer values than channels shows 0% for the missing ones.
            const int level = static_cast<size_t>(c) < step->brightness.size() ? step->brightness[c] : 0;
            ui::Label(values, {{"text", std::to_string(level) + "%"},
                               {"font", LEVEL_FONT},
                               {"text_color", std::string(DEFAULT_CH_COLORS[c])},
                               {"width", level_width}})
                .pack({{"side", "left"}, {"padx", {0, 1}}});
        }
    }
}

void ModernStepList::refresh_soon(const ModePtr& mode) {
    using Clock = std::chrono::steady_clock;
    // Updated even while a timer is waiting, so the running check sees the newest profile and
    // time. `first_request` below is set only when a new wait begins, which is what bounds it.
    pending_->mode = mode;
    pending_->last_request = Clock::now();
    if (pending_->queued) return;
    pending_->queued = true;
    pending_->first_request = pending_->last_request;

    // Checks back until the requests pause; `check` holds itself only through the timer.
    auto check = std::make_shared<std::function<void()>>();
    *check = [this, pending = pending_, weak = std::weak_ptr<std::function<void()>>(check)] {
        if (!pending->live || !pending->queued) return;
        const auto now = Clock::now();
        const auto quiet = now - pending->last_request;
        // With requests at 0, 100 and 200 ms, the check at 150 ms finds 50 ms of quiet and waits
        // 101 ms more; at 251 ms it finds 51 and waits 100; at 351 ms it finds 151 and rebuilds.
        if (quiet >= REFRESH_PAUSE || now - pending->first_request >= REFRESH_MAX_WAIT) {
            const ModePtr target = pending->mode;  // refresh_steps clears what is pending
            refresh_steps(target);
            return;
        }
        // The cast drops fractions of a millisecond; the 1 added to the delay keeps the next check
        // from coming just before the pause is over.
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(REFRESH_PAUSE - quiet);
        if (auto again = weak.lock()) tk::after(static_cast<int>(wait.count()) + 1, [again] { (*again)(); });
    };
    tk::after(static_cast<int>(REFRESH_PAUSE.count()), [check] { (*check)(); });
}

}  // namespace korvelt
