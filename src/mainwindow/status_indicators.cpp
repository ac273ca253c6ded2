/*
 * Decides the weather and fade states from the shown profile and turns each into a text and a
 * colour. The trace takes the finished states instead of deciding again, so it reports what the
 * caller really got.
 */
#include "mainwindow/status_indicators.h"

#include "util/convert.h"

namespace korvelt {

namespace {

// Keeps an unset flag apart from one set to false, though both count as off.
std::string flag_text(const std::optional<bool>& flag) { return flag ? py_bool(*flag) : "None"; }

IndicatorLook look(bool on, const TextLookup& get_text, const char* on_key, const char* on_text,
                   const char* off_key, const char* off_text, const char* off_color) {
    // A single choice of state picks key, built-in text and colour. The key serves only when a
    // text source is given, and whatever that returns is used as it is.
    const char* key = on ? on_key : off_key;
    return {get_text ? get_text(key) : std::string(on ? on_text : off_text), on ? "#00FFCC" : off_color};
}

}  // namespace

IndicatorStates decide_indicators(bool project_present, bool editor_present, const Mode* shown) {
    // The null check comes before any use of the profile; the empty result has both states off.
    if (!project_present || !editor_present || !shown) return {};
    return {shown->syncs_weather(), shown->fades_smoothly()};
}

IndicatorLook weather_indicator(bool on, const TextLookup& get_text) {
    return look(on, get_text, "indicator_weather_on", "🛰️ WEATHER ON", "indicator_weather_off", "🛰️ WEATHER OFF",
                "#555577");
}

IndicatorLook fade_indicator(bool on, const TextLookup& get_text) {
    return look(on, get_text, "indicator_fade_on", "🌓 FADE ON", "indicator_fade_off", "🌓 JUMP ACTIVE", "#FFAA00");
}

std::vector<std::string> indicator_trace(bool project_present, bool editor_present, const Mode* shown,
                                         const IndicatorStates& states) {
    std::vector<std::string> lines;
    lines.push_back(std::string("[1] Projekt aktiv im RAM geladen? -> ") + (project_present ? "Project" : "False"));
    if (project_present && editor_present) {
        lines.push_back("[2] Modus im Curve-Editor detektiert: '" + (shown ? shown->name : std::string("KEIN MODUS")) +
                        "'");
        // Without a profile the flags line is left out: three lines in all instead of four.
        if (shown)
            lines.push_back("    -> Profil-Flags im RAM: weather_sync=" + flag_text(shown->weather_sync) +
                            ", has_weather=" + flag_text(shown->has_weather) + ", fade=" + flag_text(shown->mode_fade) +
                            ", smooth_fading=" + flag_text(shown->smooth_fading));
    } else {
        lines.push_back("[⚠️] Curve-Editor oder Project-Zweig ist im System nicht ansprechbar!");
    }
    // Added on every path, so the trace ends with the result even when the project or editor is
    // absent.
    lines.push_back(std::string("[🎯 RESULTAT FOR TOOLBAR] WEATHER SHIFT -> ") + py_bool(states.weather) +
                    " | FADE SHIFT -> " + py_bool(states.fade));
    return lines;
}

}  // namespace korvelt
