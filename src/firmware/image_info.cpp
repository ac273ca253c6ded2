/*
 * Runs esptool's image-info on a file and turns its printed report into JSON. The two steps are
 * separate: inspect_with_esptool returns the text, and a caller passes it to parse_esptool_output.
 * The parser searches the text by pattern, first for header fields, then for the segment table,
 * from which it derives the layout, and last for trailer fields. A field or row that does not
 * match is left out and is no error, so text of another kind yields an empty segment list.
 */
#include "firmware/image_info.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <vector>

#include "firmware/esptool_launch.h"
#include "util/convert.h"
#include "util/process.h"
#include "util/regex.h"
#include "util/utf8.h"

namespace korvelt {

namespace {

// One report line to look for: the JSON key, a pattern whose first group is the value, and whether
// the value is stored as a number.
struct Field {
    const char* key;
    const char* pattern;
    bool whole_number;
};

// "(.+)" stops at the line's end, because these patterns run without REGEX_DOTALL. The checksum is
// taken only when "(valid)" follows it, so a checksum reported otherwise leaves no "checksum" key.
constexpr Field HEADER_FIELDS[] = {
    {"image_size", R"(Image size:\s*(\d+)\s*bytes)", true},
    {"detected_chip", R"(Detected image type:\s*(.+))", false},
    {"image_version", R"(Image version:\s*(.+))", false},
    {"entry_point", R"(Entry point:\s*(.+))", false},
    {"flash_size", R"(Flash size:\s*(.+))", false},
    {"flash_frequency", R"(Flash freq:\s*(.+))", false},
    {"flash_mode", R"(Flash mode:\s*(.+))", false},
    {"chip_id", R"(Chip ID:\s*(\d+))", true},
    {"min_chip_revision", R"(Minimal chip revision:\s*v?([0-9.]+))", false},
    {"max_chip_revision", R"(Maximal chip revision:\s*v?([0-9.]+))", false},
    {"checksum", R"(Checksum:\s*(.+?)\s*\(valid\))", false},
    {"validation_hash", R"(Validation hash:\s*([a-fA-F0-9]+))", false},
};

constexpr Field TRAILER_FIELDS[] = {
    {"bootloader_version", R"(Bootloader version:\s*(.+))", false},
    {"esp_idf", R"(ESP-IDF:\s*(.+))", false},
    {"compile_time", R"(Compile time:\s*(.+))", false},
};

// "\z": up to the very end of the text, not before a final line break.
constexpr const char* SEGMENT_BLOCK =
    R"(Segments Information\s*=+\s*Segment\s+Length\s+Load addr\s+File offs\s+Memory types\s*(.*?))"
    R"((?=\n\s*ESP32-[A-Z0-9-]+ Image Footer|\z))";
// Groups: 1 index, 2 length, 3 load address, 4 file offset, 5 memory types. segment_record reads
// them by these numbers.
constexpr const char* SEGMENT_ROW = R"((\d+)\s+(0x[0-9a-fA-F]+)\s+(0x[0-9a-fA-F]+)\s+(0x[0-9a-fA-F]+)\s+(.+))";

template <size_t N>
void add_matches(Json& block, std::string_view text, const Field (&fields)[N]) {
    for (const Field& field : fields) {
        const std::optional<std::string> found = regex_first_group(field.pattern, text, REGEX_CASELESS);
        if (!found) continue;
        const std::string value = py_strip(*found);
        // A whole-number field that does not convert, such as one with too many digits, is kept as
        // text.
        const std::optional<long long> number = field.whole_number ? py_int_text(value) : std::nullopt;
        block[field.key] = number ? Json(*number) : Json(value);
    }
}

// Takes the text only as a whole: no digits, trailing characters or a value past 64 bits give
// nothing. Base 16 accepts the "0x" prefix.
std::optional<unsigned long long> hex_value(const std::string& text) {
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 16);
    if (errno == ERANGE || end == text.c_str() || *end != '\0') return std::nullopt;
    return value;
}

// Pads to at least eight digits, so 0x18 becomes "0x00000018"; larger values are not cut.
std::string offset_text(unsigned long long value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "0x%08llx", value);
    return buffer;
}

// One row of the segment table, or nothing for a line of another shape (or offsets past
// 64 bits).
std::optional<Json> segment_record(const std::string& line) {
    // Anchored, so a line that merely contains a row further along is not taken for one.
    const std::optional<RegexGroups> row = regex_search(SEGMENT_ROW, line, REGEX_ANCHORED);
    if (!row) return std::nullopt;
    const std::optional<long long> index = py_int_text(*(*row)[1]);
    const std::optional<unsigned long long> length = hex_value(*(*row)[2]);
    const std::optional<unsigned long long> offset = hex_value(*(*row)[4]);
    // Tested before the sum is formed below, since unsigned addition would wrap without notice.
    if (!index || !length || !offset || *offset > std::numeric_limits<unsigned long long>::max() - *length)
        return std::nullopt;
    Json segment = Json::object();
    segment["index"] = *index;
    segment["length"] = *(*row)[2];
    segment["length_bytes"] = *length;
    segment["load_addr"] = *(*row)[3];
    segment["file_offset"] = *(*row)[4];
    segment["file_offset_bytes"] = *offset;
    // Exclusive end: offset 0x18 with length 0x100 gives "0x00000118".
    segment["file_end_offset"] = offset_text(*offset + *length);
    segment["memory_types"] = py_strip(*(*row)[5]);
    return segment;
}

}  // namespace

ImageInspection inspect_with_esptool(const std::filesystem::path& path) {
    try {
        const ProcessResult result = run_process(esptool_command(esptool_launch(), {"image-info", path.string()}));
        if (!result.started) return {false, result.error};
        // A failed run is explained on standard error, so that stream is returned when the exit
        // status is not 0.
        const std::string& text = result.exit_code == 0 ? result.out : result.err;
        return {result.exit_code == 0, program_output_text(text)};
    } catch (const std::exception& e) {
        return {false, e.what()};
    }
}

Json parse_esptool_output(std::string_view raw_output) {
    const std::string text = normalise_line_ends(raw_output);
    Json block = Json::object();
    add_matches(block, text, HEADER_FIELDS);

    Json segments = Json::array();
    // REGEX_DOTALL lets the table's group span lines; being lazy, it stops at the first image
    // footer or at the end of the text.
    if (const std::optional<std::string> table = regex_first_group(SEGMENT_BLOCK, text, REGEX_CASELESS | REGEX_DOTALL))
        for (const std::string_view line : split_lines(*table)) {
            const std::string row = py_strip(line);
            if (row.empty()) continue;
            if (std::optional<Json> segment = segment_record(row)) segments.push_back(std::move(*segment));
        }
    block["segments"] = segments;
    block["segment_count"] = segments.size();

    if (!segments.empty()) {
        // Starting from the largest and smallest values lets the first segment set both. The rows
        // need not be in offset order.
        unsigned long long first = std::numeric_limits<unsigned long long>::max(), last = 0;
        for (const Json& segment : segments) {
            // Dereferenced without a test because segment_record keeps only rows whose offset
            // hex_value could read, and the end offset was written by offset_text.
            first = std::min(first, *hex_value(segment["file_offset"].get<std::string>()));
            last = std::max(last, *hex_value(segment["file_end_offset"].get<std::string>()));
        }
        Json layout = Json::object();
        layout["first_segment_offset"] = offset_text(first);
        layout["last_segment_end"] = offset_text(last);
        // The span from first to last byte, gaps included. Segments at 0x18 (length 0x100) and
        // 0x120 (length 0x40) end at 0x160, giving 328, though their lengths add up to 320.
        layout["segment_data_size"] = last - first;
        block["image_flash_layout"] = layout;
    }

    add_matches(block, text, TRAILER_FIELDS);
    return block;
}

}  // namespace korvelt
