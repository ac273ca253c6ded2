#pragma once
// Reading the board's flash without writing to it: esptool's "read-flash" into a temporary
// file that is always deleted again, and the partition table at 0x8000.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/json.h"

namespace korvelt::analyzer {

struct PartitionEntry {
    std::string label;  // up to the first NUL; a byte above 0x7F reads as U+FFFD
    int type = 0;
    int subtype = 0;
    std::uint32_t offset = 0;
    std::uint32_t size = 0;

    Json to_json() const;
};

// "0x" and at least six upper-case hexadecimal digits, as the report writes an offset.
std::string partition_number_text(std::uint32_t value);

// The valid entries (magic 0x50AA) among the 32-byte slots of the first 3072 bytes, in
// slot order; other slots, and a short last one, are skipped.
std::vector<PartitionEntry> parse_partition_table(std::string_view bytes);

// `size` bytes from `offset` (max(analyzer_timeout, 45) s); nothing when esptool fails or
// the read goes wrong, which is logged. Only a failure to make the temporary file passes on.
std::optional<std::string> read_flash_region(const std::string& port, std::uint64_t offset, std::uint64_t size,
                                             double analyzer_timeout);

// The table's entries (max(analyzer_timeout, 30) s); empty when esptool ends with a failure
// status. A start failure or a time-out passes to the caller once the file is gone.
std::vector<PartitionEntry> read_partition_table(const std::string& port, double analyzer_timeout);

}  // namespace korvelt::analyzer
