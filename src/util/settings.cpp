/*
 * Parses .env text into pairs, puts them into the process environment and reads settings back from
 * there. load_env_file sends the file's text through parse_env_text, which hands each line to
 * parse_line, and sets what the environment lacks. The getters all go through get_raw and keep no
 * copy of their own, so they see the environment as it is at the call.
 */
#include "util/settings.h"

#include <charconv>
#include <cstdlib>
#include <map>
#include <system_error>

#include "util/safe_file.h"

namespace korvelt::settings {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && (is_blank(s.front()) || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (is_blank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

bool valid_key(std::string_view key) {
    if (key.empty() || (key[0] >= '0' && key[0] <= '9')) return false;
    for (char c : key) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

// Only space and a comment may follow a closing quote.
bool only_comment(std::string_view rest) {
    rest = trim(rest);
    return rest.empty() || rest.front() == '#';
}

// Needs a non-empty s that starts with its quote character. The first matching quote that is not
// escaped ends the value, and what follows decides whether the line counts: "a" # x gives a, while
// "a"b gives nothing.
std::optional<std::string> quoted_value(std::string_view s) {
    const char quote = s.front();
    std::string value;
    for (std::size_t i = 1; i < s.size(); ++i) {
        char c = s[i];
        if (c == quote) return only_comment(s.substr(i + 1)) ? std::optional(value) : std::nullopt;
        // The extra ++i steps over the escaped character, so \" cannot end the value. For an
        // unknown escape such as \d the backslash is added below and the d follows on the next
        // turn.
        if (c == '\\' && quote == '"' && i + 1 < s.size()) {
            char next = s[i + 1];
            switch (next) {
                case 'n': value += '\n'; ++i; continue;
                case 't': value += '\t'; ++i; continue;
                case 'r': value += '\r'; ++i; continue;
                case '"': value += '"'; ++i; continue;
                case '\\': value += '\\'; ++i; continue;
                default: break;
            }
        }
        value += c;
    }
    return std::nullopt;  // no closing quote
}

std::string unquoted_value(std::string_view s) {
    for (std::size_t i = 1; i < s.size(); ++i) {
        // The blank before "#" is what makes a comment: "a #b" gives "a", while "a#b" stays whole.
        if (s[i] == '#' && is_blank(s[i - 1])) {
            s = s.substr(0, i);
            break;
        }
    }
    return std::string(trim(s));
}

std::optional<std::pair<std::string, std::string>> parse_line(std::string_view line) {
    line = trim(line);
    if (line.empty() || line.front() == '#') return std::nullopt;
    // The blank after "export" is required, so "export=1" still sets a key named export.
    if (line.size() > 7 && line.substr(0, 6) == "export" && is_blank(line[6])) line = trim(line.substr(7));
    // Only the first "=" splits the line: A=b=c gives the value "b=c".
    auto eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    std::string_view key = trim(line.substr(0, eq));
    if (!valid_key(key)) return std::nullopt;
    std::string_view raw = trim(line.substr(eq + 1));
    std::optional<std::string> value;
    if (!raw.empty() && (raw.front() == '"' || raw.front() == '\'')) value = quoted_value(raw);
    else value = unquoted_value(raw);
    // The environment cannot hold a NUL.
    if (!value || value->find('\0') != std::string::npos) return std::nullopt;
    return std::pair(std::string(key), std::move(*value));
}

}  // namespace

std::vector<std::pair<std::string, std::string>> parse_env_text(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<std::pair<std::string, std::string>> pairs;
    while (!text.empty()) {
        auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline is still parsed; the empty view then ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (auto pair = parse_line(line)) pairs.push_back(std::move(*pair));
    }
    return pairs;
}

int load_env_file(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return 0;
    // The map settles repeated keys before anything is set. Setting pairs one by one would let the
    // first win, because the getenv check below skips a name that already exists.
    std::map<std::string, std::string> values;
    for (auto& [key, value] : parse_env_text(read_text_file(file))) values[key] = std::move(value);
    int count = 0;
    for (const auto& [key, value] : values) {
        // A variable that exists but is empty also counts as set and is left alone.
        if (std::getenv(key.c_str()) != nullptr) continue;
        if (::setenv(key.c_str(), value.c_str(), 0) == 0) ++count;
    }
    return count;
}

std::optional<std::string> get_raw(std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

std::optional<std::string> get(std::string_view name) {
    auto value = get_raw(name);
    if (value && value->empty()) return std::nullopt;
    return value;
}

std::string get_or(std::string_view name, std::string_view fallback) {
    auto value = get(name);
    return value ? *value : std::string(fallback);
}

int get_int(std::string_view name, int fallback) {
    auto value = get(name);
    if (!value) return fallback;
    std::string_view text = trim(*value);
    // from_chars takes a minus but no plus, so one plus is dropped here. "+-5" keeps its plus and
    // so ends in the fallback instead of reading as -5.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    int result = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), result);
    // from_chars stops at the first character that does not fit, so the end check is what turns
    // "12abc" into the fallback and not 12.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return fallback;
    return result;
}

bool is_secret(std::string_view name) {
    // The match is case-sensitive, and the prefix and suffix may share an underscore: KORVELT_KEY
    // counts too.
    return name.size() > 8 && name.substr(0, 8) == "KORVELT_" && name.ends_with("_KEY");
}

}  // namespace korvelt::settings
