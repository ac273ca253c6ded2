/*
 * Prints a line, flushed at once, before moving it into lines.
 */
#include "model/document_outcome.h"

#include <iostream>

namespace korvelt {

void ConsoleLines::print(std::string line) {
    std::cout << line << std::endl;
    lines.push_back(std::move(line));
}

}  // namespace korvelt
