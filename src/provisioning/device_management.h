#pragma once
// The system-management window of the board (refresh, reset, repair).

#include <string>

namespace korvelt {

class DeviceManagement {
public:
    std::string management_window;  // Tk path of the open window; empty when none
};

}  // namespace korvelt
