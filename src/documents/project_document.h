#pragma once
// The project document: several day profiles in one JSON file (the assistant's presets have
// this shape): {"modes": [{"name", "description", "steps": [{"minute", "values", "fade"}]}]}.

#include <filesystem>
#include <optional>

#include "model/project.h"
#include "util/json.h"

namespace korvelt {

inline constexpr double LIVE_FADE_DEFAULT_MINUTE = 405;  // 06:45, while the window offers no timeline minute
inline constexpr double LIVE_FADE_SECONDS = 5.0;

// A new project with the document's profiles, each profile's steps stably sorted by minute;
// a step entry that cannot be converted is dropped without a word; no profile gives one
// "Modus 1". Channel names, colours and voltage are the defaults. Throws FileReadError,
// JsonTextError or DocumentError (top level or a profile entry no object, "steps" null,
// a number or a bool); a failed load returns no project.
ProjectPtr load_project_from_json(const std::filesystem::path& file);

// What the loader asks of the main window after a load.
class ProjectLoadWindow {
public:
    virtual ~ProjectLoadWindow() = default;
    // The minute the window's timeline shows, when it keeps one (LIVE_FADE_DEFAULT_MINUTE else).
    virtual std::optional<double> current_timeline_minutes() const = 0;
    // Fades the controller's live channels to {"Channel 1": level, ...}; returns at once.
    virtual void fade_led_channels(const Json& target, double duration_seconds) = 0;
};

// The load, then, when a main window is given, the live fade to the first profile's levels
// at the window's timeline minute over LIVE_FADE_SECONDS. A failure of the fade is ignored:
// it never fails the load.
ProjectPtr load_project_from_json(const std::filesystem::path& file, ProjectLoadWindow* window);

// The live fade the window starts after a load: {"Channel 1": level, ... "Channel 5": level}
// from the first profile at `minute` (0 for a level the profile does not give), to be passed
// to fade_led_channels with LIVE_FADE_SECONDS. Nothing when the levels cannot be computed.
std::optional<Json> live_fade_target(const Project& project, double minute);

}  // namespace korvelt
