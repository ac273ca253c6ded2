/*
 * Keeps one table, guarded by one mutex, from a port's resolved path to its user. claim_port
 * enters a user and the returned PortClaim takes the entry out again when destroyed.
 */
#include "serial/port_claims.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <utility>

namespace korvelt::serial {

namespace {

std::mutex g_mutex;
std::map<std::string, std::string> g_users;  // port key -> user

std::string key_of(const std::string& port) {
    // weakly_canonical follows links and accepts a path that does not exist; on an error the text
    // itself is the key.
    std::error_code ec;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(port, ec);
    return ec ? port : resolved.string();
}

}  // namespace

PortClaim::PortClaim(std::string key) : key_(std::move(key)) {}

// The source gives up held_, so its destructor leaves the entry alone.
PortClaim::PortClaim(PortClaim&& other) noexcept
    : key_(std::move(other.key_)), held_(std::exchange(other.held_, false)) {}

PortClaim::~PortClaim() {
    if (!held_) return;
    std::lock_guard lock(g_mutex);
    g_users.erase(key_);
}

std::optional<PortClaim> claim_port(const std::string& port, const std::string& user) {
    const std::string key = key_of(port);
    std::lock_guard lock(g_mutex);
    // emplace never replaces an entry, so even the same user is refused a second claim.
    if (!g_users.emplace(key, user).second) return std::nullopt;
    return std::optional<PortClaim>(PortClaim(key));
}

std::optional<std::string> port_user(const std::string& port) {
    const std::string key = key_of(port);
    std::lock_guard lock(g_mutex);
    const auto it = g_users.find(key);
    if (it == g_users.end()) return std::nullopt;
    return it->second;
}

}  // namespace korvelt::serial
