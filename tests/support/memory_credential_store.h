#pragma once
// A credential store in memory that can be told to be unreachable or to answer late (a
// keyring that takes the call and answers only at D-Bus's time-out), and that counts the
// lookups it was asked for. Its calls may come from workers.

#include <atomic>
#include <chrono>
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
        std::this_thread::sleep_for(std::chrono::milliseconds(answer_after_ms.load()));
        if (unreachable) throw CredentialStoreError("no store");
        std::lock_guard lock(mutex_);
        const auto it = secrets.find(ssid);
        if (it == secrets.end()) return std::nullopt;
        return it->second;
    }
    void store(const std::string& ssid, const std::string& secret) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(answer_after_ms.load()));
        if (unreachable) throw CredentialStoreError("no store");
        std::lock_guard lock(mutex_);
        secrets[ssid] = secret;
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

private:
    mutable std::mutex mutex_;
};

}  // namespace korvelt::testing
