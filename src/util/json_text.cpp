#include "util/json_text.h"

namespace korvelt {

namespace {

// nlohmann's messages start with "[json.exception.kind.N] "; the rest is the useful part.
std::string reason_of(const nlohmann::json::exception& e) {
    std::string text = e.what();
    if (!text.empty() && text.front() == '[') {
        auto end = text.find("] ");
        if (end != std::string::npos) text.erase(0, end + 2);
    }
    return text;
}

void write_string(std::string& out, const std::string& text, bool ensure_ascii) {
    // nlohmann's string escaping is the same as the compact form needs (\uXXXX in lower
    // case, surrogate pairs, "/" left alone); only the separators differ.
    out += Json(text).dump(-1, ' ', ensure_ascii, Json::error_handler_t::strict);
}

void write_compact(std::string& out, const Json& value, bool ensure_ascii) {
    if (value.is_object()) {
        out += '{';
        bool first = true;
        for (const auto& [key, member] : value.items()) {
            if (!first) out += ", ";
            first = false;
            write_string(out, key, ensure_ascii);
            out += ": ";
            write_compact(out, member, ensure_ascii);
        }
        out += '}';
    } else if (value.is_array()) {
        out += '[';
        bool first = true;
        for (const auto& item : value) {
            if (!first) out += ", ";
            first = false;
            write_compact(out, item, ensure_ascii);
        }
        out += ']';
    } else if (value.is_string()) {
        write_string(out, value.get_ref<const std::string&>(), ensure_ascii);
    } else {
        out += value.dump();
    }
}

// The parser itself is iterative, but writing, comparing and destroying a value recurse,
// so a hostile text of a million "[" must fail here instead of overflowing the stack.
void check_depth(std::string_view text) {
    int depth = 0;
    bool in_string = false;
    bool escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (in_string) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > MAX_JSON_DEPTH)
                throw JsonTextError("invalid JSON: nesting deeper than " + std::to_string(MAX_JSON_DEPTH) +
                                    " levels at byte " + std::to_string(i + 1));
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
}

}  // namespace

std::string dump_document(const Json& value) {
    try {
        return value.dump(4, ' ', false, Json::error_handler_t::strict);
    } catch (const nlohmann::json::exception& e) {
        throw JsonTextError("text is not valid UTF-8: " + reason_of(e));
    }
}

std::string dump_compact(const Json& value, bool ensure_ascii) {
    std::string out;
    try {
        write_compact(out, value, ensure_ascii);
    } catch (const nlohmann::json::exception& e) {
        throw JsonTextError("text is not valid UTF-8: " + reason_of(e));
    }
    return out;
}

Json parse_json(std::string_view text) {
    check_depth(text);
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        throw JsonTextError("invalid JSON: " + reason_of(e));
    }
}

}  // namespace korvelt
