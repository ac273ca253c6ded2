/*
 * Links fades on worker threads to the studio. A fade gets its levels, log lines, requests and
 * pauses through this outlet, and whatever is meant for the studio passes through the detachable
 * host. The level table has its own mutex, because overlapping fades share it.
 */
#include "simulation/live_effects.h"

#include <cmath>
#include <thread>

#include "simulation/channel_fades.h"
#include "util/worker.h"

namespace korvelt {

void LedStates::prepare(const ChannelLevels& targets) {
    std::lock_guard lock(mutex_);
    if (!table_) table_.emplace();
    // Existing entries are left alone, so a new fade starts where the last completed one ended;
    // only unknown keys start at 0.0.
    for (const auto& [key, target] : targets) table_->try_emplace(key, 0.0);
}

double LedStates::level(const std::string& key) const {
    std::lock_guard lock(mutex_);
    if (!table_) return 0.0;
    const auto found = table_->find(key);
    return found == table_->end() ? 0.0 : found->second;
}

void LedStates::set(const std::string& key, double level) {
    std::lock_guard lock(mutex_);
    if (!table_) table_.emplace();
    (*table_)[key] = level;
}

std::optional<std::map<std::string, double>> LedStates::table() const {
    std::lock_guard lock(mutex_);
    // Returns a copy made under the lock, so the caller can read it while fades go on writing.
    return table_;
}

LiveEffects::LiveEffects(EffectsHost& host, Sleeper sleeper) : host_(host), sleeper_(std::move(sleeper)) {}

void LiveEffects::log(const std::string& message, const std::string& level) {
    host_.with([&](EffectsHost& host) { host.log_message(message, level); });
}

bool LiveEffects::has_controller_link() {
    // Stays false when the callback is not run, so a detached outlet reports no link.
    bool linked = false;
    host_.with([&](EffectsHost& host) { linked = host.has_controller_link(); });
    return linked;
}

void LiveEffects::send_live_override(const Json& channels) {
    host_.with([&](EffectsHost& host) { host.send_live_override(channels); });
}

void LiveEffects::fade_led_channels(const ChannelLevels& targets, double duration_seconds) {
    // The worker outlives this call, so it owns copies of its arguments and a shared pointer that
    // keeps the outlet alive. Without an owning shared pointer, shared_from_this() throws.
    start_worker("channel fade", [self = shared_from_this(), targets, duration_seconds] {
        _fade_worker(*self, targets, duration_seconds);
    });
}

void LiveEffects::real_sleep(double seconds) {
    // NaN fails the first test, and the second keeps an infinite duration away from sleep_for; in
    // both cases there is no pause.
    if (seconds > 0 && std::isfinite(seconds)) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace korvelt
