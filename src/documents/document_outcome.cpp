/*
 * Builds the warning for a profile that was saved but not registered, and prints console lines
 * while collecting them.
 */
#include "documents/document_outcome.h"

#include "util/console.h"

namespace korvelt {

LogLine not_registered_line(const std::string& profile_name, const std::string& reason) {
    return {"warn", "⚠ '" + profile_name + "' is saved, but it will not come back at the next start: " + reason};
}

void ConsoleLines::print(std::string line) {
    console::line(line);
    lines.push_back(std::move(line));
}

}  // namespace korvelt
