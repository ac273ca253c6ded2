#pragma once
// The system-management window of the board (refresh, reset, repair).

#include <string>

namespace korvelt {

class VantorApp;

class DeviceManagement {
public:
    explicit DeviceManagement(VantorApp& owner) : app(owner) {}

    VantorApp& app;
    std::string management_window;  // Tk path of the open window; empty when none
};

}  // namespace korvelt
