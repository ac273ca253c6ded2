#pragma once
// The left panel's list of the edited profile's steps in the order of the day: time, five
// levels in the channel colours and an Edit button that opens the step in the day editor.
// It edits nothing itself; every refresh rebuilds all rows.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "model/mode.h"
#include "ui/frame.h"
#include "ui/scrollable_frame.h"

namespace korvelt {

// What the list needs of the window (GUI thread only).
class StepListHost {
public:
    virtual ~StepListHost() = default;
    virtual std::string current_lang() const = 0;
    // A row's Edit button was pressed.
    virtual void edit_step(const StepPtr& step) = 0;
};

// "── TIME POINTS (JSON SCHEDULE) ──", or the translation of "lbl_timepoints_list" for the language.
std::string step_list_title(const std::filesystem::path& translations, const std::string& language);

// "⏱ HH:MM" of a minute, hours and minutes by floor division: 1440 gives "⏱ 24:00".
std::string step_time_text(long long minute);

class ModernStepList {
public:
    // The title is read once, here, in the host's language.
    ModernStepList(const ui::Widget& master, StepListHost& app,
                   const std::filesystem::path& translations);
    ~ModernStepList();
    ModernStepList(const ModernStepList&) = delete;
    ModernStepList& operator=(const ModernStepList&) = delete;

    // One row per step of `mode` in time order; no rows for a null mode. A pending
    // refresh_soon is dropped.
    void refresh_steps(const ModePtr& mode);
    // The same rebuild, once the requests pause for REFRESH_PAUSE (and at least every
    // REFRESH_MAX_WAIT while they go on): a dragged channel bar asks at every pointer motion,
    // and a rebuild of a full day takes longer than the interval between motions. The last
    // request always lands.
    void refresh_soon(const ModePtr& mode);
    static constexpr std::chrono::milliseconds REFRESH_PAUSE{150};
    static constexpr std::chrono::milliseconds REFRESH_MAX_WAIT{1000};

    StepListHost& app;
    ui::ScrollableFrame frame;
    std::vector<ui::Frame> step_rows;

private:
    struct Pending {
        ModePtr mode;
        bool queued = false;
        bool live = true;
        std::chrono::steady_clock::time_point first_request, last_request;
    };
    std::shared_ptr<Pending> pending_ = std::make_shared<Pending>();
};

}  // namespace korvelt
