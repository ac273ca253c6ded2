#pragma once
// Runs the fake firmware service (tests/peers/fake_firmware_service) over HTTPS on a
// loopback address for one fixture: KORVELT_FIRMWARE_DB_HOST names it and
// KORVELT_CA_BUNDLE its throwaway authority while it runs.

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/peer_process.h"
#include "support/scoped_env.h"
#include "util/json.h"

namespace korvelt::testing {

class FakeFirmwareService {
public:
    // Starts it on a free port of `host`, its authority's certificate in `folder`; fails the
    // test when it does not come up.
    explicit FakeFirmwareService(const std::filesystem::path& folder, const std::string& host = "127.0.0.6");

    // "https://host:port" followed by the path.
    std::string url(const std::string& path) const { return origin_ + path; }

    void serve(const std::string& path, const std::string& body, int status = 200);
    void catalogue(const Json& document);
    void cut(const std::string& path, const std::string& body);
    void stall(const std::string& path, const std::string& body, int ms);
    // `piece` bytes at once, then `piece` more every `ms` until the body ends.
    void trickle(const std::string& path, const std::string& body, size_t piece, int ms);
    void redirect(const std::string& path, const std::string& location);
    // Path and User-Agent of each request, in order of arrival.
    std::vector<std::pair<std::string, std::string>> requests();

private:
    std::filesystem::path ca_file_;
    std::unique_ptr<PeerProcess> peer_;
    std::string origin_;
    std::unique_ptr<ScopedEnv> host_setting_, ca_setting_;
};

inline constexpr const char* CATALOGUE_PATH = "/firmware_database/firmware_database.json";

}  // namespace korvelt::testing
