#pragma once
// Fetching a firmware image into the cache folder: over HTTPS only, to a temporary name
// that no scan takes for an image, and checked before it becomes the image.

#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "util/safe_file.h"

namespace korvelt {

class DownloadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct DownloadLimits {
    std::chrono::milliseconds connect{10000};
    std::chrono::milliseconds stall{30000};  // without a byte; the whole transfer has no limit
    // A server trickling bytes is given up: less than this many a second over the window.
    std::size_t min_bytes_per_second = 1024;
    std::chrono::milliseconds rate_window{30000};
};

// The first byte of every ESP32 application image.
inline constexpr unsigned char IMAGE_MAGIC = 0xE9;

// Why the file is no image to flash, or nothing when it is one: a regular file, not empty,
// starting with the image magic and, when `sha256` is given, with exactly that SHA-256
// (64 hexadecimal digits, either case).
std::optional<std::string> image_check_failure(const std::filesystem::path& file,
                                               const std::optional<std::string>& sha256);

// The checksum esptool checks in an application image: 0xEF XORed with every byte of its
// segments (after the 24-byte header). None when the bytes hold no complete image.
std::optional<unsigned> image_checksum(std::string_view bytes);

// A download's file until it is checked: ".firmware-" + six random characters + ".part".
inline constexpr TemporaryName DOWNLOAD_TEMPORARY{".firmware-", EXCLUSIVE_RANDOM_LENGTH, ".part"};

// Fetches `url` (HTTPS, redirects too) into a new file "<folder>/.firmware-XXXXXX.part" and
// returns its path; throws DownloadError, leaving no file, when the transfer fails.
std::filesystem::path fetch_into_folder(const std::string& url, const std::filesystem::path& folder,
                                        const DownloadLimits& limits);

// The SHA-256 of the file's bytes in lower-case hexadecimal; throws FileReadError.
std::string file_sha256(const std::filesystem::path& file);

}  // namespace korvelt
