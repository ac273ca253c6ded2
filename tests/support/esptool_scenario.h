#pragma once
// Scripts the esptool stand-in (tests/peers/esptool_standin.sh) for one test: each
// subcommand's output, status and delay, the bytes read-flash delivers, and the argument
// vectors of every run. Texts follow esptool's own format, written by hand.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/scoped_env.h"

namespace korvelt::testing {

class EsptoolScenario {
public:
    // Points KORVELT_ESPTOOL at the stand-in and its scenario at `folder` (made here).
    explicit EsptoolScenario(const std::filesystem::path& folder);

    void answer(const std::string& command, const std::string& out, const std::string& err = "", int status = 0,
                double delay = 0);
    // What "read-flash <offset> ..." writes (offset as the command line gives it: "0x8000").
    void flash(const std::string& offset, const std::string& bytes);
    // The argument vectors of every run, in order.
    std::vector<std::vector<std::string>> calls() const;
    // The pid of the command's last run, once it ran.
    std::optional<int> pid(const std::string& command) const;

private:
    std::filesystem::path folder_, log_;
    std::vector<std::unique_ptr<ScopedEnv>> settings_;
};

// A 32-byte partition table slot; the label is padded with NULs to 16 bytes or cut there.
std::string partition_slot(const std::string& label, int type, int subtype, std::uint32_t offset, std::uint32_t size);
// An erased slot: 32 bytes of 0xFF.
std::string erased_slot();

// esptool's chip-id and flash-id texts of an ESP32-S3 board (standard output, newer
// esptool with "Chip type:" lines and a lower-case MAC).
extern const char* const S3_CHIP_ID_TEXT;
extern const char* const S3_FLASH_ID_TEXT;

}  // namespace korvelt::testing
