/*
 * Reads and writes the catalogue as one JSON document, and holds the helpers for showing its
 * members and checking names used in paths.
 */
#include "firmware/firmware_database.h"

#include "util/convert.h"
#include "util/json_text.h"
#include "util/safe_file.h"

namespace korvelt {

Json read_firmware_database(const std::filesystem::path& file) { return parse_json(read_text_file(file)); }

void write_firmware_database(const std::filesystem::path& file, const Json& document) {
    write_file_atomic(file, dump_document(document));
}

std::string member_text(const Json& object, const char* key, const std::string& fallback) {
    if (!object.is_object()) return fallback;
    const auto it = object.find(key);
    return it == object.end() ? fallback : py_str(*it);
}

bool is_plain_name(const std::string& name) {
    // The explicit length 3 keeps the NUL in the set; without it the string would end after the
    // backslash.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

}  // namespace korvelt
