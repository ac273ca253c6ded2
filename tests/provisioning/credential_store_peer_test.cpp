// The credential store for real: libsecret against a keyring daemon on a private session bus.

#include <gtest/gtest.h>

#include "provisioning/credential_store.h"
#include "support/peer_process.h"
#include "support/scoped_env.h"
#include "support/tk_fixture.h"

using namespace korvelt;
using namespace korvelt::testing;

namespace {

TEST(CredentialStore, KeepsOneSecretPerNetworkInTheDesktopKeyring) {
    ScratchDir home;
    PeerProcess session({std::string(KORVELT_SOURCE_DIR) + "/tests/peers/keyring_session.sh", home.path().string()});
    const std::string ready = session.read_line();
    ASSERT_EQ(ready.rfind("ok ", 0), 0u) << ready;
    ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", ready.substr(3));
    ScopedEnv kind("KORVELT_CREDENTIAL_STORE", "secret-service");
    ScopedEnv service("KORVELT_KEYRING_SERVICE", "Korvelt-test");

    const std::shared_ptr<CredentialStore> store = make_credential_store();
    EXPECT_EQ(store->lookup("Reef"), std::nullopt);
    store->store("Reef", "first");
    store->store("Reef", "caf\xc3\xa9 key");  // replaced, not added
    store->store("reef", "");                  // another name; an empty secret is a secret
    EXPECT_EQ(store->lookup("Reef"), "caf\xc3\xa9 key");
    EXPECT_EQ(store->lookup("reef"), "");
    EXPECT_EQ(store->lookup("Lab"), std::nullopt);
    {
        // Another service's entries are its own.
        ScopedEnv other("KORVELT_KEYRING_SERVICE", "Someone-else");
        EXPECT_EQ(make_credential_store()->lookup("Reef"), std::nullopt);
    }
}

TEST(CredentialStore, NoneLeavesTheDesktopWithoutAStore) {
    ScopedEnv kind("KORVELT_CREDENTIAL_STORE", "none");
    const std::shared_ptr<CredentialStore> store = make_credential_store();
    EXPECT_THROW(store->store("Reef", "k"), CredentialStoreError);
    EXPECT_THROW(store->lookup("Reef"), CredentialStoreError);
}

}  // namespace
