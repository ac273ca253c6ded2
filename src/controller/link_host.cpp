/*
 * Posts the ring's return to idle for later, but reads the IP field's text before returning, none
 * unless the host supplies it.
 */
#include "controller/link_host.h"

namespace korvelt {

void LinkReporter::ring_ready() {
    post([](ControllerLinkHost& host) { host.update_ring("READY", false); });
}

std::optional<std::string> LinkReporter::ip_field_text() const {
    std::optional<std::string> text;
    with([&](ControllerLinkHost& host) { text = host.ip_field_text(); });
    return text;
}

}  // namespace korvelt
