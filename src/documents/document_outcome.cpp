#include "documents/document_outcome.h"

#include "util/console.h"

namespace korvelt {

void ConsoleLines::print(std::string line) {
    console::line(line);
    lines.push_back(std::move(line));
}

}  // namespace korvelt
