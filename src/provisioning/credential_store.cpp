/*
 * Keeps Wi-Fi pass phrases behind one interface with two implementations: libsecret's Secret
 * Service, or a stand-by that refuses each call. The factory picks one from the settings, and
 * callers see failures of either as CredentialStoreError. Building a store contacts nothing; the
 * service is first reached by a lookup or store.
 */
#include "provisioning/credential_store.h"

#include <libsecret/secret.h>

#include "util/settings.h"

namespace korvelt {

namespace {

// Entries carry the service and the network name; the schema name keeps them apart from
// other programs' entries with the same attributes.
const SecretSchema WIFI_SCHEMA = {"org.korvelt.WifiPassphrase",
                                  SECRET_SCHEMA_NONE,
                                  {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                   {"ssid", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                   {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                  0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

// Turns a libsecret error into ours (its message names the bus or the object, never a secret).
[[noreturn]] void fail(const char* what, GError* error) {
    // The error may be null when a call fails without giving a reason; the text then ends in "no
    // answer". The message is copied before the error that owns it is freed.
    std::string message = std::string(what) + ": " + (error ? error->message : "no answer");
    if (error) g_error_free(error);
    throw CredentialStoreError(message);
}

class SecretServiceStore final : public CredentialStore {
public:
    explicit SecretServiceStore(std::string service) : service_(std::move(service)) {}

    // Tells three results apart: an error throws, a null secret without an error means no entry,
    // and anything else is the secret. The call blocks its thread until the service answers.
    std::optional<std::string> lookup(const std::string& ssid) override {
        GError* error = nullptr;
        // The attributes are name and value pairs closed by a null pointer; their names must match
        // the schema and those used in store(), or entries would not be found again.
        gchar* secret = secret_password_lookup_sync(&WIFI_SCHEMA, nullptr, &error, "service", service_.c_str(),
                                                    "ssid", ssid.c_str(), nullptr);
        if (error) fail("the credential store cannot be read", error);
        if (!secret) return std::nullopt;
        std::string out(secret);
        secret_password_free(secret);  // wipes the copy libsecret kept
        return out;
    }

    void store(const std::string& ssid, const std::string& secret) override {
        GError* error = nullptr;
        // The label is for people browsing their keyring; lookup() goes by the attributes alone.
        const std::string label = service_ + " Wi-Fi: " + ssid;
        const gboolean done = secret_password_store_sync(&WIFI_SCHEMA, SECRET_COLLECTION_DEFAULT, label.c_str(),
                                                         secret.c_str(), nullptr, &error, "service", service_.c_str(),
                                                         "ssid", ssid.c_str(), nullptr);
        if (!done || error) fail("the credential store refused the entry", error);
    }

private:
    std::string service_;
};

// Throws instead of returning an empty result, so a missing store is not mistaken for a network
// without an entry.
class NoStore final : public CredentialStore {
public:
    std::optional<std::string> lookup(const std::string&) override { throw unreachable(); }
    void store(const std::string&, const std::string&) override { throw unreachable(); }

private:
    static CredentialStoreError unreachable() { return CredentialStoreError("no credential store on this desktop"); }
};

}  // namespace

std::shared_ptr<CredentialStore> make_credential_store() {
    // Only the exact text "none" turns the store off; other values select the Secret Service.
    if (settings::get_or("KORVELT_CREDENTIAL_STORE", "secret-service") == "none") return std::make_shared<NoStore>();
    return std::make_shared<SecretServiceStore>(settings::get_or("KORVELT_KEYRING_SERVICE", "Korvelt"));
}

}  // namespace korvelt
