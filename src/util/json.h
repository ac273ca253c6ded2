#pragma once
// The JSON value type used everywhere: members keep their insertion order.

#include <nlohmann/json.hpp>

namespace korvelt {

using Json = nlohmann::ordered_json;

}  // namespace korvelt
