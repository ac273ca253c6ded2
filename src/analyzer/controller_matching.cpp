/*
 * Finds the controller profile that fits the board by comparing what each profile demands with the
 * USB ids and the esptool facts. A profile is dropped at its first unmet demand; the others score
 * points for the demands they state and are sorted by score. One clear leader is a match, equal
 * leaders are ambiguous, and ControllerResult::to_json fills in the chosen profile only for a
 * match. Both sides go through the prepared functions first, so letter case does not matter and a
 * missing value is the empty string.
 */
#include "analyzer/controller_matching.h"

#include <algorithm>

#include "util/ascii.h"
#include "util/convert.h"

namespace korvelt::analyzer {

namespace {

// A requirement or a board fact as both sides are compared: a false-like value is "".
std::string prepared(const Json& value) { return truthy(value) ? ascii_upper(py_str(value)) : std::string(); }

std::string prepared(const std::optional<std::string>& fact) { return fact ? ascii_upper(*fact) : std::string(); }

struct Requirement {
    const char* member;
    int points;
    const char* reason;
    bool contained;  // the requirement need only occur within the board's fact
};

// The order must be that of the facts array in match_controller, which is read with the same
// index. The points add up to 135, which is why to_json caps the confidence at 1.
const Requirement REQUIREMENTS[] = {
    {"usb_vid", 40, "usb-vid", false},
    {"usb_pid", 40, "usb-pid", false},
    {"mcu", 20, "mcu", true},
    {"flash_manufacturer", 15, "flash-manufacturer", false},
    {"flash_device", 15, "flash-device", false},
    {"chip_revision", 5, "chip-revision", false},
};

// The profile's own member wins whenever it is present, whatever its value.
std::string requirement_of(const Json& profile, const Json& hardware, const char* member) {
    // A "mcu" of null in the profile itself therefore hides the one under "hardware" and leaves no
    // requirement.
    if (profile.contains(member)) return prepared(profile.at(member));
    if (hardware.contains(member)) return prepared(hardware.at(member));
    return {};
}

// Entries marked generic, or whose type is just a chip, are kept out of the matching, even if
// their requirements would fit.
bool excluded(const Json& profile) {
    if (truthy(profile.value("generic", Json()))) return true;
    const Json type = profile.value("controller_type", Json(nullptr));
    const std::string kind = truthy(type) ? ascii_lower(py_str(type)) : std::string();
    return kind == "mcu" || kind == "soc" || kind == "generic";
}

Json string_list(const std::vector<std::string>& texts) {
    Json list = Json::array();
    for (const std::string& t : texts) list.push_back(t);
    return list;
}

}  // namespace

Json Candidate::to_json() const {
    return Json{{"key", key}, {"display_name", display_name}, {"score", score}, {"reasons", string_list(reasons)},
                {"mapping", mapping}};
}

Json ControllerResult::to_json() const {
    const bool matched = status == "matched";
    Json candidate_list = Json::array();
    for (const Candidate& c : candidates) candidate_list.push_back(c.to_json());
    // front() needs a non-empty list; match_controller keeps to that by giving "matched" only when
    // it has candidates.
    const Candidate* chosen = matched ? &candidates.front() : nullptr;
    return Json{{"status", status},
                {"profile_key", chosen ? Json(chosen->key) : Json(nullptr)},
                {"display_name", chosen ? chosen->display_name : Json(nullptr)},
                {"confidence", chosen ? std::min(chosen->score / 100.0, 1.0) : 0.0},
                {"match_method", chosen ? string_list(chosen->reasons) : Json::array()},
                {"mapping", chosen ? chosen->mapping : Json(nullptr)},
                {"candidates", candidate_list}};
}

ControllerResult match_controller(const std::optional<Json>& profiles, const ParsedFacts& parsed,
                                  const PortEntry& usb) {
    if (!profiles) return {"profiles_unavailable", {}};
    const auto controllers = profiles->find("controllers");
    if (controllers == profiles->end() || !controllers->is_object()) return {"profiles_empty", {}};

    // One fact per entry of REQUIREMENTS, in the same order. A fact the probes did not find is "",
    // which fails any stated requirement.
    const std::string facts[] = {prepared(usb.vid),
                                 prepared(usb.pid),
                                 prepared(parsed.chip_name),
                                 prepared(parsed.flash_manufacturer),
                                 prepared(parsed.flash_device),
                                 prepared(parsed.revision)};
    std::vector<Candidate> candidates;
    for (const auto& [key, profile] : controllers->items()) {
        if (!profile.is_object() || excluded(profile)) continue;
        const auto hardware_member = profile.find("hardware");
        const Json hardware =
            hardware_member != profile.end() && hardware_member->is_object() ? *hardware_member : Json::object();

        Candidate candidate;
        // A profile needs at least one stated requirement and no failed one. USB vendor, product
        // and mcu together give 40 + 40 + 20 = 100, a confidence of 1.0; mcu alone gives 20, or
        // 0.2.
        bool stated = false, vetoed = false;
        for (std::size_t i = 0; i < std::size(REQUIREMENTS) && !vetoed; ++i) {
            const Requirement& requirement = REQUIREMENTS[i];
            const std::string wanted = requirement_of(profile, hardware, requirement.member);
            // A requirement left out or empty is skipped: it neither adds points nor rules the
            // profile out.
            if (wanted.empty()) continue;
            stated = true;
            const bool holds = requirement.contained ? facts[i].find(wanted) != std::string::npos : facts[i] == wanted;
            vetoed = !holds;
            // Points are added even for a failed requirement, which has no effect because the
            // vetoed candidate is dropped below.
            candidate.score += requirement.points;
            candidate.reasons.push_back(requirement.reason);
        }
        if (!stated || vetoed) continue;
        candidate.key = key;
        candidate.display_name = profile.value("display_name", Json(key));
        candidate.mapping = extract_mapping(profile);
        candidates.push_back(std::move(candidate));
    }
    if (candidates.empty()) return {"unknown", {}};

    // Stable, so profiles with equal scores stay in the order in which the loop met them.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
    // Only the two best scores matter: 100, 80, 80 is a match, 100, 100, 80 is ambiguous.
    const bool tie = candidates.size() >= 2 && candidates[1].score == candidates[0].score;
    if (candidates.size() > 10) candidates.resize(10);
    return {tie ? "ambiguous" : "matched", std::move(candidates)};
}

Json extract_mapping(const Json& profile) {
    const auto hardware = profile.find("hardware");
    if (hardware == profile.end() || !hardware->is_object()) return nullptr;
    const auto channels = hardware->find("channel_mapping");
    if (channels == hardware->end() || !channels->is_object()) return nullptr;
    Json mapping = Json::object();
    for (const auto& [label, gpio] : channels->items()) {
        // Labels are trimmed and upper-cased, so " l1 " becomes "L1". If two labels end up the
        // same, the later one replaces the earlier; labels that do not start with L are left out.
        const std::string channel = ascii_upper(py_strip(label));
        if (channel.rfind('L', 0) == 0) mapping[channel] = gpio;
    }
    // Null when no label was usable, so a profile without channels looks the same as one without a
    // mapping.
    return mapping.empty() ? Json(nullptr) : mapping;
}

std::string normalize(const Json& value) {
    if (value.is_null()) return {};
    std::string folded;
    // Drops everything but ASCII letters and digits: "ESP32-S3" and "esp32 s3" both become
    // "esp32s3".
    for (char c : ascii_lower(py_str(value)))
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) folded += c;
    return folded;
}

}  // namespace korvelt::analyzer
