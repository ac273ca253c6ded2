/*
 * Streams a firmware image into a new temporary file and offers the checks that decide whether a
 * file is an image. The fetch returns its file unchecked, so a caller has to run
 * image_check_failure on it before giving it its final name. That check goes from cheap to costly:
 * file type, size, first byte, then the digest from file_sha256. image_checksum works on bytes
 * already in memory and touches no file. A failed transfer throws, whereas a failed check comes
 * back as text.
 */
#include "firmware/image_download.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

#include "net/http_client.h"
#include "util/ascii.h"
#include "util/byte_order.h"
#include "util/safe_file.h"

namespace korvelt {

namespace fs = std::filesystem;

namespace {

// The cast matters because isxdigit is undefined for negative values, which a plain char can hold.
bool is_sha256_text(const std::string& text) {
    if (text.size() != 64) return false;
    for (const char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// write may take fewer bytes than offered, so the rest is offered again until none is left. A call
// interrupted by a signal is repeated; a result of 0 counts as failure, as the loop might
// otherwise never end.
bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

std::string file_sha256(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw FileReadError("cannot read '" + file.string() + "': " + std::strerror(errno), errno);
    // Owned by a smart pointer so that the context is freed on the throwing path below too.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr);
    char buffer[1 << 16];
    // The last block is usually short, which makes read report failure although bytes arrived;
    // gcount keeps them. A file of 70000 bytes gives 65536, then 4464, then 0, which ends the
    // loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
        EVP_DigestUpdate(context.get(), buffer, static_cast<size_t>(in.gcount()));
    // End of file and a device error both end the loop; only bad() tells them apart, and without
    // it a partial digest would be returned.
    if (in.bad()) throw FileReadError("cannot read '" + file.string() + "'", EIO);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context.get(), digest, &length);
    static const char* HEX = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        text += HEX[digest[i] >> 4];
        text += HEX[digest[i] & 0xF];
    }
    return text;
}

std::optional<std::string> image_check_failure(const fs::path& file, const std::optional<std::string>& sha256) {
    std::error_code ec;
    // symlink_status does not follow links, so a link is refused even when it points to a good
    // image.
    if (!fs::is_regular_file(fs::symlink_status(file, ec))) return "it is no regular file";
    if (fs::file_size(file, ec) == 0 || ec) return "it is empty";
    std::ifstream in(file, std::ios::binary);
    char first = 0;
    if (!in.get(first)) return "it cannot be read";
    // Where char is signed, 0xE9 reads as -23 and would never equal the magic without the cast.
    if (static_cast<unsigned char>(first) != IMAGE_MAGIC) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(first));
        return std::string("its first byte is ") + hex + ", not the image magic 0xE9";
    }
    if (!sha256) return std::nullopt;
    // A malformed digest refuses the image; it is not treated like an absent one.
    if (!is_sha256_text(*sha256)) return "the catalogue's sha256 is no SHA-256 digest";
    try {
        if (file_sha256(file) != ascii_lower(*sha256)) return "its SHA-256 differs from the catalogue's";
    } catch (const FileError& e) {
        return e.what();
    }
    return std::nullopt;
}

std::optional<unsigned> image_checksum(std::string_view bytes) {
    constexpr size_t HEADER = 24;  // the common header and the ESP32 family's extension
    constexpr size_t SEGMENT_HEADER = 8;  // load address, length
    if (bytes.size() < HEADER || static_cast<unsigned char>(bytes[0]) != IMAGE_MAGIC) return std::nullopt;
    const unsigned segments = static_cast<unsigned char>(bytes[1]);
    // Seed of the XOR: an image with no segments gives 0xEF.
    unsigned sum = 0xEF;
    size_t at = HEADER;
    for (unsigned i = 0; i < segments; ++i) {
        // `at` never passes the end of the bytes, so this subtraction cannot wrap. Comparing what
        // is left, not at + length, also keeps a huge length from overflowing.
        if (bytes.size() - at < SEGMENT_HEADER) return std::nullopt;
        const size_t length = little_endian(bytes, at + 4, 4);
        at += SEGMENT_HEADER;
        if (bytes.size() - at < length) return std::nullopt;
        for (const char c : bytes.substr(at, length)) sum ^= static_cast<unsigned char>(c);
        at += length;
    }
    // With data ending at 36 this gives 36 + 15 - 4 = 47, the last byte of the block 32 to 47;
    // ending at 48 it gives 63. The byte must exist, but its value is not compared here: the
    // caller gets the computed sum.
    const size_t stored_at = at + 15 - at % 16;  // the checksum byte ends a 16-byte block
    if (stored_at >= bytes.size()) return std::nullopt;
    return sum;
}

fs::path fetch_into_folder(const std::string& url, const fs::path& folder, const DownloadLimits& limits) {
    NewFile created;
    try {
        created = create_exclusive_file(folder, DOWNLOAD_TEMPORARY.prefix, DOWNLOAD_TEMPORARY.suffix);
    } catch (const FileError& e) {
        throw DownloadError(e.what());
    }
    const int fd = created.fd;
    const fs::path part = created.path;
    const std::string name = part.string();
    bool written = true;

    net::HttpRequest request;
    request.url = url;
    request.timeout = limits.connect;
    request.stall_timeout = limits.stall;
    request.min_bytes_per_second = limits.min_bytes_per_second;
    request.rate_window = limits.rate_window;
    request.protocols = "https";
    request.follow_redirects = true;
    // The flag outlives the exchange, so a failed write can be told from a network failure
    // afterwards.
    request.on_body = [&](std::string_view piece) { return written = write_all(fd, piece); };
    const net::HttpResponse response = net::http_exchange(request);

    std::string failure;
    if (!written)
        failure = std::string("cannot write '") + name + "': " + std::strerror(errno);
    else if (!response.answered)
        failure = response.error;
    else if (response.status < 200 || response.status > 299)
        failure = "the server answered HTTP " + std::to_string(response.status);
    else if (::fsync(fd) != 0)
        failure = std::string("cannot write '") + name + "': " + std::strerror(errno);
    // Closed on every outcome reached here; its own error is reported only when no earlier one
    // explains the failure.
    if (::close(fd) != 0 && failure.empty()) failure = std::string("cannot write '") + name + "': " + std::strerror(errno);
    if (!failure.empty()) {
        std::error_code ec;
        // The error code form keeps a failed removal from replacing the real reason.
        fs::remove(part, ec);
        throw DownloadError(failure);
    }
    return part;
}

}  // namespace korvelt
