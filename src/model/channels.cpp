/*
 * Keeps the names for new projects in one function-local static list, filled on first use. The
 * getter returns a reference to that list, so a caller that needs the names to outlast a later set
 * must copy them.
 */
#include "model/channels.h"

#include <stdexcept>

namespace korvelt {

namespace {

std::vector<std::string>& names_list() {
    static std::vector<std::string> names(STARTUP_CH_NAMES.begin(), STARTUP_CH_NAMES.end());
    return names;
}

}  // namespace

bool names_default_channel(std::string_view name) {
    for (std::string_view word : {"Canal", "Channel", "Kanal"})
        if (name.find(word) != std::string_view::npos) return true;
    return false;
}

const std::vector<std::string>& default_ch_names() { return names_list(); }

void set_default_ch_names(std::vector<std::string> names) {
    // Checked before the assignment, so a list of the wrong length leaves the old names in place.
    if (names.size() != static_cast<std::size_t>(NUM_CH))
        throw std::invalid_argument("default channel names need " + std::to_string(NUM_CH) + " entries");
    names_list() = std::move(names);
}

}  // namespace korvelt
