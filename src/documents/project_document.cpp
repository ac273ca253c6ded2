/*
 * One JSON file becomes a new Project, built aside and returned only when the whole document was
 * read. Damage is treated by level: a bad step entry is dropped, while a profile entry that is no
 * object or has unusable "steps" throws and ends the load. The overload with a window loads first,
 * then computes the first profile's levels at one minute and hands them over as a live fade, whose
 * failure does not affect the returned project.
 */
#include "documents/project_document.h"

#include <algorithm>
#include <exception>

#include "documents/profile_document.h"
#include "model/channels.h"
#include "util/convert.h"
#include "util/utf8.h"

namespace korvelt {

namespace {

// The elements of a value as the old loader iterated it: a list's items, a text's
// characters (no more than `most_characters` of them, which is all a reader takes), an
// object's keys. Nothing for a value without elements.
std::optional<Json> elements_of(const Json& value, std::size_t most_characters) {
    if (value.is_array()) return value;
    Json items = Json::array();
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        // The index advances by the byte length of each decoded character, so a multi-byte
        // character stays whole. With a limit of 0 the loop never runs and a text gives an empty
        // list.
        for (std::size_t i = 0; i < text.size() && items.size() < most_characters;) {
            const std::size_t len = decode_utf8(text, i).length;
            items.push_back(text.substr(i, len));
            i += len;
        }
        return items;
    }
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) items.push_back(it.key());
        return items;
    }
    // Numbers, bools and null end here. step_of answers by dropping the entry, the "steps" reader
    // by throwing.
    return std::nullopt;
}

std::optional<StepPtr> step_of(const Json& entry) {
    if (!entry.is_object() || !entry.contains("minute")) return std::nullopt;
    // Missing "values" means a dark step of five zeros, not a dropped one; a missing "minute" does
    // drop the entry.
    const Json values = entry.contains("values") ? entry["values"] : Json::array({0, 0, 0, 0, 0});
    // The limit applies to texts alone: "123456789" is cut to NUM_CH one-character items, while an
    // array is passed on at its full length.
    const std::optional<Json> levels = elements_of(values, NUM_CH);  // a step has one level per channel
    if (!levels) return std::nullopt;
    const bool fade = entry.contains("fade") ? truthy(entry["fade"]) : true;
    try {
        // Only a ConversionError is turned into a dropped step; any other exception leaves this
        // function and fails the load.
        return std::make_shared<Step>(Step::from_values(entry["minute"], *levels, fade));
    } catch (const ConversionError&) {
        return std::nullopt;
    }
}

}  // namespace

ProjectPtr load_project_from_json(const std::filesystem::path& file) {
    const Json document = read_json_document(file);
    if (!document.is_object()) throw DocumentError("project document: the top level is not an object");
    auto project = std::make_shared<Project>();
    // Whatever modes a new Project starts with must go, or they would stand before the document's
    // profiles and modes[0] would be the wrong one.
    project->modes.clear();

    const Json modes = document.contains("modes") ? document["modes"] : Json(nullptr);
    // A missing "modes", or one that is not a list, is no error: the loop is skipped and the
    // default profile below is added.
    if (modes.is_array()) {
        for (const Json& entry : modes) {
            if (!entry.is_object()) throw DocumentError("project document: a profile entry is not an object");
            std::string name = "Unnamed_Slot";
            if (entry.contains("name")) {
                if (auto text = loose_text(entry["name"])) name = *text;
            }
            auto mode = std::make_shared<Mode>(name);
            mode->description = "Trelio Mini Preset";
            if (entry.contains("description")) {
                if (auto text = loose_text(entry["description"])) mode->description = *text;
            }
            const Json steps = entry.contains("steps") ? entry["steps"] : Json::array();
            // A text's characters are never step entries.
            const std::optional<Json> step_entries = elements_of(steps, 0);
            // An object as "steps" passes this check, but its keys are texts, which step_of
            // rejects, so the profile ends up without steps.
            if (!step_entries)
                throw DocumentError("project document: \"steps\" of profile '" + name + "' is not a list");
            for (const Json& step_entry : *step_entries) {
                if (auto step = step_of(step_entry)) mode->steps.push_back(*step);
            }
            mode->steps = mode->sorted_steps();
            project->modes.push_back(mode);
        }
    }
    // The project must hold at least one profile, because active_mode is set to 0 and
    // live_fade_target reads modes.at(0).
    if (project->modes.empty()) project->modes.push_back(std::make_shared<Mode>("Modus 1"));
    project->active_mode = 0;
    return project;
}

ProjectPtr load_project_from_json(const std::filesystem::path& file, ProjectLoadWindow* window) {
    ProjectPtr project = load_project_from_json(file);
    if (!window) return project;
    try {
        const double minute = window->current_timeline_minutes().value_or(LIVE_FADE_DEFAULT_MINUTE);
        if (const std::optional<Json> target = live_fade_target(*project, minute))
            window->fade_led_channels(*target, LIVE_FADE_SECONDS);
    } catch (const std::exception&) {
        // the fade is a courtesy; the project is loaded either way
    }
    return project;
}

std::optional<Json> live_fade_target(const Project& project, double minute) {
    try {
        // at(0) throws on a project without profiles, which the handler turns into "no target"
        // instead of an invalid access.
        const std::vector<int> levels = project.modes.at(0)->get_brightness_at(minute);
        Json target = Json::object();
        // Each channel gets a key, numbered from 1: with levels {10, 20}, "Channel 1" is 10,
        // "Channel 2" is 20 and the rest are 0.
        for (int ch = 0; ch < NUM_CH; ++ch) {
            target["Channel " + std::to_string(ch + 1)] =
                static_cast<std::size_t>(ch) < levels.size() ? levels[static_cast<std::size_t>(ch)] : 0;
        }
        return target;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace korvelt
