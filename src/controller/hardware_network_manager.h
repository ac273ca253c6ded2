#pragma once
// The studio's link to the controller over the local network.

#include <filesystem>
#include <optional>
#include <string>

namespace korvelt {

class HardwareNetworkManager {
public:
    HardwareNetworkManager();

    std::optional<std::string> controller_ip;
    bool is_scanning = false;
    std::filesystem::path config_path;  // the desktop's stored Wi-Fi choice
};

}  // namespace korvelt
