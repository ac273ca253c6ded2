#pragma once
// The serial ports an identification or an installation is using: one user per port at a
// time. Shared by the GUI thread and the identification workers.

#include <mutex>
#include <set>
#include <string>

namespace korvelt {

class PortClaims {
public:
    // False when the port is claimed already.
    bool try_claim(const std::string& port);
    void release(const std::string& port);
    bool held(const std::string& port) const;

private:
    mutable std::mutex mutex_;
    std::set<std::string> ports_;
};

}  // namespace korvelt
