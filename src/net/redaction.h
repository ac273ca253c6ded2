#pragma once
// Failure texts of requests to the web services, made safe to show: the service's key and
// the query of its address never reach a log line.

#include <optional>
#include <string>
#include <string_view>

namespace korvelt::net {

// The address without its query ("?..." and what follows) and fragment.
std::string without_query(std::string_view url);

// `text` with every occurrence of the key and of the address's query left out.
std::string redacted(std::string text, std::string_view url, const std::optional<std::string>& key);

}  // namespace korvelt::net
