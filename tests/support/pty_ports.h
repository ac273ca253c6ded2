#pragma once
// Pseudo-terminals behind links named like serial ports ("<folder>/ttyACM0", ...), both ends
// held open by the test: what boards on USB look like to the port scan, to lsof and to esptool.

#include <filesystem>
#include <string>
#include <vector>

namespace korvelt::testing {

class PtyPorts {
public:
    // Fails the test when a terminal cannot be made.
    PtyPorts(const std::filesystem::path& folder, const std::vector<std::string>& names);
    ~PtyPorts();
    PtyPorts(const PtyPorts&) = delete;
    PtyPorts& operator=(const PtyPorts&) = delete;

    const std::string& path(size_t index) const { return links_.at(index); }
    // The links joined by ";", as KORVELT_SERIAL_PORTS takes them.
    std::string setting() const;

private:
    std::vector<std::string> links_;
    std::vector<int> fds_;
};

}  // namespace korvelt::testing
