/*
 * Runs esptool's read-flash into a scratch file and turns the bytes into partition entries or a
 * raw image. Both readers build the scratch file first, run the command, check its status and only
 * then load the file, whose deletion is tied to the scope. They differ in failure: the region read
 * catches and logs exceptions once its file exists, while the table read lets them through.
 */
#include "analyzer/flash_reading.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "analyzer/command_runner.h"
#include "firmware/esptool_launch.h"
#include "util/byte_order.h"
#include "util/safe_file.h"
#include "util/utf8.h"

namespace korvelt::analyzer {

namespace {

constexpr std::size_t SLOT_SIZE = 32;
// 3072 bytes, room for 96 slots of 32 bytes; the table read below asks esptool for the same
// length.
constexpr std::size_t TABLE_SIZE = 0xC00;

// Each byte above 0x7F becomes one replacement character, so the label is valid UTF-8 and can go
// into the JSON report.
std::string label_text(std::string_view field) {
    field = field.substr(0, field.find('\0'));
    std::string label;
    for (char c : field) {
        if (static_cast<unsigned char>(c) > 0x7F)
            append_utf8(label, 0xFFFD);
        else
            label += c;
    }
    return label;
}

std::string hex_argument(std::uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
    return text;
}

// A file for esptool to write, deleted when the read is over whatever happened.
class ScratchFile {
public:
    explicit ScratchFile(std::string_view prefix) {
        const NewFile file = create_exclusive_file(temporary_folder(), prefix, ".bin");
        ::close(file.fd);
        // Only the path is kept: esptool opens the file itself by name, so the descriptor is not
        // needed.
        path_ = file.path;
    }
    ~ScratchFile() {
        // With the error_code overload a failed removal cannot throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
    // A copy would hold the same path, and the first of the two to go would delete the file under
    // the other.
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

CompletedProcess run_read_flash(const std::string& port, const std::string& offset, const std::string& size,
                                const ScratchFile& file, double limit) {
    return run_command(esptool_command(esptool_found_first(), {"--port", port, "read-flash", offset, size, file.path().string()}),
                       limit);
}

}  // namespace

Json PartitionEntry::to_json() const {
    return Json{{"label", label},
                {"type", type},
                {"subtype", subtype},
                {"offset", partition_number_text(offset)},
                {"size", partition_number_text(size)},
                {"offset_int", offset},
                {"size_int", size}};
}

// Pads to six digits but does not cut: 0x8000 gives "0x008000" and 0x1000000 gives "0x1000000".
std::string partition_number_text(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%06X", static_cast<unsigned>(value));
    return text;
}

std::vector<PartitionEntry> parse_partition_table(std::string_view bytes) {
    std::vector<PartitionEntry> entries;
    const std::size_t limit = std::min(bytes.size(), TABLE_SIZE);
    for (std::size_t p = 0; p + SLOT_SIZE <= limit; p += SLOT_SIZE) {
        // The number is stored low byte first, so a valid slot starts with the bytes AA 50. An
        // invalid slot is passed over without ending the scan, so entries after a gap are still
        // found.
        if (little_endian(bytes, p, 2) != 0x50AA) continue;
        PartitionEntry entry;
        entry.type = static_cast<unsigned char>(bytes[p + 2]);
        entry.subtype = static_cast<unsigned char>(bytes[p + 3]);
        entry.offset = little_endian(bytes, p + 4, 4);
        entry.size = little_endian(bytes, p + 8, 4);
        // The label field takes bytes 12 to 27 of the slot and need not end in a NUL; the last
        // four bytes are not read.
        entry.label = label_text(bytes.substr(p + 12, 16));
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::optional<std::string> read_flash_region(const std::string& port, std::uint64_t offset, std::uint64_t size,
                                             double analyzer_timeout) {
    const ScratchFile file("korvelt_fw_");
    try {
        const CompletedProcess run =
            run_read_flash(port, hex_argument(offset), hex_argument(size), file, std::max(analyzer_timeout, 45.0));
        // The file exists even when esptool fails, so the status has to be checked before its
        // content is taken as flash data.
        if (run.returncode != 0) return std::nullopt;
        return read_text_file(file.path());
    } catch (const std::exception& e) {
        log(std::string("⚠️ [HW-ANALYZER] Flash-Lesen fehlgeschlagen: ") + e.what());
        return std::nullopt;
    }
}

std::vector<PartitionEntry> read_partition_table(const std::string& port, double analyzer_timeout) {
    const ScratchFile file("korvelt_partitions_");
    const CompletedProcess run = run_read_flash(port, "0x8000", "0xC00", file, std::max(analyzer_timeout, 30.0));
    if (run.returncode != 0) return {};
    return parse_partition_table(read_text_file(file.path()));
}

}  // namespace korvelt::analyzer
