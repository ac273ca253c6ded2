#pragma once
// The report's way of writing a fact that may be unknown: the text, or null.

#include <optional>
#include <string>

#include "util/json.h"

namespace korvelt::analyzer {

inline Json text_or_null(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

}  // namespace korvelt::analyzer
