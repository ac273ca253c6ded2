#pragma once
// The effects that drive the controller's lights directly, from worker threads: channel
// fades and the weather scenes. What they reach of the studio is an outlet; the studio's
// own outlet can be cut off when the window goes, tests fill one with a recording sink.

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "util/detachable.h"
#include "util/json.h"

namespace korvelt {

// Target levels in percent by channel key ("Channel 1" .. "Channel 5"), in the order given.
using ChannelLevels = std::vector<std::pair<std::string, double>>;

// The levels that the last completed fade ended on, shared by every fade. It does not exist
// before the first fade. Each read or write of an entry is atomic; nothing spans more.
class LedStates {
public:
    // A fade's start: the table made when missing or empty, each key it lacks set to 0.0.
    void prepare(const ChannelLevels& targets);
    // The entry, 0.0 when absent.
    double level(const std::string& key) const;
    void set(const std::string& key, double level);
    // The whole table, none before the first fade.
    std::optional<std::map<std::string, double>> table() const;

private:
    mutable std::mutex mutex_;
    std::optional<std::map<std::string, double>> table_;
};

// What a fade or a weather scene reaches from its worker thread.
class EffectsOutlet {
public:
    virtual ~EffectsOutlet() = default;
    virtual void log(const std::string& message, const std::string& level) = 0;
    // Whether the studio has a controller link to send through.
    virtual bool has_controller_link() = 0;
    // One live-control request with the channels' percentages; returns at once.
    virtual void send_live_override(const Json& channels) = 0;
    // The worker's pause.
    virtual void sleep(double seconds) = 0;
    // Starts one fade on a thread of its own and returns at once.
    virtual void fade_led_channels(const ChannelLevels& targets, double duration_seconds) = 0;
    // The table every fade of this outlet shares.
    virtual LedStates& current_led_states() = 0;
};

// What the studio offers the effects (any thread).
class EffectsHost {
public:
    virtual ~EffectsHost() = default;
    virtual void log_message(const std::string& message, const std::string& level) = 0;
    virtual bool has_controller_link() const = 0;
    virtual void send_live_override(const Json& channels) = 0;
};

// The studio's outlet, shared by its workers; after detach() their lines and requests go
// nowhere while they run out.
class LiveEffects final : public EffectsOutlet, public std::enable_shared_from_this<LiveEffects> {
public:
    using Sleeper = std::function<void(double seconds)>;

    // Always held by a shared pointer (std::make_shared).
    explicit LiveEffects(EffectsHost& host, Sleeper sleeper = real_sleep);

    void log(const std::string& message, const std::string& level) override;
    bool has_controller_link() override;
    void send_live_override(const Json& channels) override;
    void sleep(double seconds) override { sleeper_(seconds); }
    void fade_led_channels(const ChannelLevels& targets, double duration_seconds) override;
    LedStates& current_led_states() override { return led_states_; }
    void detach() { host_.detach(); }

    static void real_sleep(double seconds);

private:
    Detachable<EffectsHost> host_;
    Sleeper sleeper_;
    LedStates led_states_;
};

using LiveEffectsPtr = std::shared_ptr<LiveEffects>;

}  // namespace korvelt
