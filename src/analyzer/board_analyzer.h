#pragma once
// What the USB installation asks of a board analysis: one read-only look at the board on a
// port, whose report it only logs.

#include <string>

#include "util/json.h"

namespace korvelt {

class BoardAnalyzer {
public:
    virtual ~BoardAnalyzer() = default;
    virtual Json analyze(const std::string& port) = 0;
};

}  // namespace korvelt
