#pragma once
// Where the desktop keeps Wi-Fi pass phrases: one secret per network name, filed under the
// studio's service name (KORVELT_KEYRING_SERVICE, "Korvelt" by default). On Linux that is
// the Secret Service; KORVELT_CREDENTIAL_STORE=none leaves the desktop without a store, and
// every call then fails. There is no other place a pass phrase is ever written.

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace korvelt {

// The store cannot be reached or refused the request; never holds the secret.
class CredentialStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CredentialStore {
public:
    virtual ~CredentialStore() = default;
    // The secret filed under the network name (compared exactly); none when there is no
    // entry. Throws CredentialStoreError.
    virtual std::optional<std::string> lookup(const std::string& ssid) = 0;
    // Creates the network's entry or replaces its secret (an empty one too). Throws
    // CredentialStoreError.
    virtual void store(const std::string& ssid, const std::string& secret) = 0;
};

// The store the settings name.
std::shared_ptr<CredentialStore> make_credential_store();

}  // namespace korvelt
