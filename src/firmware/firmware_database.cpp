#include "firmware/firmware_database.h"

#include "util/json_text.h"
#include "util/safe_file.h"

namespace korvelt {

Json read_firmware_database(const std::filesystem::path& file) { return parse_json(read_text_file(file)); }

void write_firmware_database(const std::filesystem::path& file, const Json& document) {
    write_file_atomic(file, dump_document(document));
}

bool is_plain_name(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

}  // namespace korvelt
