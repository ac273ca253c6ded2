#pragma once
// A credential store in memory that can be told to be unreachable or to answer late (a
// keyring that takes the call and answers only at D-Bus's time-out; every call, or the next
// ones each by its own delay), and that counts the lookups it was asked for and the stores it has done. Its calls may
// come from workers.

#include <atomic>
#include <chrono>
#include <deque>
#include <initializer_list>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "provisioning/credential_store.h"

namespace korvelt::testing {

class MemoryCredentialStore : public CredentialStore {
public:
    std::optional<std::string> lookup(const std::string& ssid) override {
        ++lookups;
        wait_for_answer();
        if (unreachable) throw CredentialStoreError("no store");
        std::lock_guard lock(mutex_);
        const auto it = secrets.find(ssid);
        if (it == secrets.end()) return std::nullopt;
        return it->second;
    }
    void store(const std::string& ssid, const std::string& secret) override {
        wait_for_answer();
        if (unreachable) throw CredentialStoreError("no store");
        std::lock_guard lock(mutex_);
        secrets[ssid] = secret;
        ++stores;
    }
    // The secrets as they are now, while workers may be storing.
    std::map<std::string, std::string> kept() const {
        std::lock_guard lock(mutex_);
        return secrets;
    }

    std::map<std::string, std::string> secrets;  // set before any call
    std::atomic<bool> unreachable{false};
    std::atomic<int> answer_after_ms{0};
    std::atomic<int> lookups{0};
    std::atomic<int> stores{0};  // done

    // The next calls answer after these delays, one each, in the order the calls come.
    void delay_next_calls(std::initializer_list<int> delays_ms) {
        std::lock_guard lock(mutex_);
        next_delays_.insert(next_delays_.end(), delays_ms);
    }

private:
    void wait_for_answer() {
        int delay = answer_after_ms.load();
        {
            std::lock_guard lock(mutex_);
            if (!next_delays_.empty()) {
                delay = next_delays_.front();
                next_delays_.pop_front();
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    }

    std::deque<int> next_delays_;
    mutable std::mutex mutex_;
};

}  // namespace korvelt::testing
