#include "net/redaction.h"

namespace korvelt::net {

namespace {

void erase_all(std::string& text, std::string_view secret) {
    if (secret.empty()) return;
    // From the start each time: a removal can join the pieces of another occurrence.
    for (size_t at; (at = text.find(secret)) != std::string::npos;) text.erase(at, secret.size());
}

}  // namespace

std::string without_query(std::string_view url) { return std::string(url.substr(0, url.find_first_of("?#"))); }

std::string redacted(std::string text, std::string_view url, const std::optional<std::string>& key) {
    const size_t query = url.find_first_of("?#");
    if (query != std::string_view::npos) erase_all(text, url.substr(query + 1));
    if (key) erase_all(text, *key);
    return text;
}

}  // namespace korvelt::net
