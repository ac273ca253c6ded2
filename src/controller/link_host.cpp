#include "controller/link_host.h"

namespace korvelt {

void LinkReporter::log(const std::string& message, const std::string& level) {
    std::lock_guard lock(mutex_);
    if (host_) host_->log_message(message, level);
}

void LinkReporter::post(std::function<void(ControllerLinkHost&)> fn) {
    std::lock_guard lock(mutex_);
    if (!host_) return;
    // The host can only go on the GUI thread, where the call runs, so the check holds.
    host_->post([this_reporter = shared_from_this(), fn = std::move(fn)] {
        ControllerLinkHost* host = nullptr;
        {
            std::lock_guard inner(this_reporter->mutex_);
            host = this_reporter->host_;
        }
        if (host) fn(*host);
    });
}

void LinkReporter::ring_ready() {
    post([](ControllerLinkHost& host) { host.update_ring("READY", false); });
}

std::optional<std::string> LinkReporter::ip_field_text() const {
    std::lock_guard lock(mutex_);
    return host_ ? host_->ip_field_text() : std::nullopt;
}

bool LinkReporter::attached() const {
    std::lock_guard lock(mutex_);
    return host_ != nullptr;
}

void LinkReporter::detach() {
    std::lock_guard lock(mutex_);
    host_ = nullptr;
}

}  // namespace korvelt
