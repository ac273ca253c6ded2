#include "controller/link_host.h"

namespace korvelt {

void LinkReporter::log(const std::string& message, const std::string& level) {
    host_.with([&](ControllerLinkHost& host) { host.log_message(message, level); });
}

void LinkReporter::post(std::function<void(ControllerLinkHost&)> fn) {
    // The host can only go on the GUI thread, where the call runs, so the check there holds.
    host_.with([&](ControllerLinkHost& host) {
        host.post([this_reporter = shared_from_this(), fn = std::move(fn)] {
            ControllerLinkHost* target = nullptr;
            this_reporter->host_.with([&](ControllerLinkHost& h) { target = &h; });
            if (target) fn(*target);
        });
    });
}

void LinkReporter::ring_ready() {
    post([](ControllerLinkHost& host) { host.update_ring("READY", false); });
}

std::optional<std::string> LinkReporter::ip_field_text() const {
    std::optional<std::string> text;
    host_.with([&](ControllerLinkHost& host) { text = host.ip_field_text(); });
    return text;
}

bool LinkReporter::attached() const { return host_.attached(); }

void LinkReporter::detach() { host_.detach(); }

}  // namespace korvelt
