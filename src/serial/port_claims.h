#pragma once
// The serial ports in use in this studio: one user per port at a time, whatever wants it
// (an installation, an identification, the Wi-Fi over USB, the discovery's question), so no
// two of them ever write to one board at once. A port is known by the device its path
// leads to, so a link and its target are one port. Any thread.

#include <optional>
#include <string>

namespace korvelt::serial {

// Held while its user has the port.
class PortClaim {
public:
    PortClaim(PortClaim&& other) noexcept;
    PortClaim& operator=(PortClaim&&) = delete;
    ~PortClaim();

private:
    friend std::optional<PortClaim> claim_port(const std::string& port, const std::string& user);
    explicit PortClaim(std::string key);

    std::string key_;
    bool held_ = true;
};

// Claims `port` for `user` ("the installation"); none while another user holds it.
std::optional<PortClaim> claim_port(const std::string& port, const std::string& user);

// Who holds `port`; none when it is free.
std::optional<std::string> port_user(const std::string& port);

}  // namespace korvelt::serial
