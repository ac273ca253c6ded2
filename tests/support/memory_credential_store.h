#pragma once
// A credential store in memory that can be told to be unreachable, and that counts the
// lookups it was asked for.

#include <map>
#include <string>

#include "provisioning/credential_store.h"

namespace korvelt::testing {

class MemoryCredentialStore : public CredentialStore {
public:
    std::optional<std::string> lookup(const std::string& ssid) override {
        ++lookups;
        if (unreachable) throw CredentialStoreError("no store");
        const auto it = secrets.find(ssid);
        if (it == secrets.end()) return std::nullopt;
        return it->second;
    }
    void store(const std::string& ssid, const std::string& secret) override {
        if (unreachable) throw CredentialStoreError("no store");
        secrets[ssid] = secret;
    }

    std::map<std::string, std::string> secrets;
    bool unreachable = false;
    int lookups = 0;
};

}  // namespace korvelt::testing
