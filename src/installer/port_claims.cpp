/*
 * Keeps the claimed ports in a set behind one mutex; the insert itself is the test, so two racing
 * threads cannot both win a port.
 */
#include "installer/port_claims.h"

namespace korvelt {

bool PortClaims::try_claim(const std::string& port) {
    std::lock_guard lock(mutex_);
    return ports_.insert(port).second;
}

void PortClaims::release(const std::string& port) {
    std::lock_guard lock(mutex_);
    ports_.erase(port);
}

bool PortClaims::held(const std::string& port) const {
    std::lock_guard lock(mutex_);
    return ports_.count(port) > 0;
}

}  // namespace korvelt
