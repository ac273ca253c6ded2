#include "controller/hardware_network_manager.h"

#include <cstdlib>

namespace korvelt {

HardwareNetworkManager::HardwareNetworkManager(VantorApp& owner) : app(owner) {
    const char* home = std::getenv("HOME");
    config_path = std::filesystem::path(home ? home : "~") / ".wifi_config.json";
}

}  // namespace korvelt
