#include "controller/hardware_network_manager.h"

#include "util/settings.h"

namespace korvelt {

HardwareNetworkManager::HardwareNetworkManager() {
    config_path = std::filesystem::path(settings::get_or("HOME", "~")) / ".wifi_config.json";
}

}  // namespace korvelt
