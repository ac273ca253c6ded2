// The desktop's remembered network: the exact file, its privacy, and what the dialog opens
// with for each state of the file and the credential store.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "provisioning/wifi_record.h"
#include "support/memory_credential_store.h"
#include "support/tk_fixture.h"

using namespace korvelt;
using namespace korvelt::testing;

namespace {

// The dialog's two roads, each half in the order the dialog takes them.
void remember_wifi(const std::filesystem::path& file, CredentialStore& store, const std::string& ssid,
                   const std::string& key) {
    // The name goes to the file and the key to the store, filed under that same name. Neither call
    // hands back a result to check, so the key is still written after the name could not be.
    remember_wifi_name(file, ssid);
    remember_wifi_key(store, ssid, key);
}
WifiPrefill read_wifi_prefill(const std::filesystem::path& file, CredentialStore& store) {
    WifiFileRecord record = read_wifi_file(file);
    // The dereference rests on a rule of read_wifi_file: ask_store is set only when ssid holds a
    // name. A file with a legacy key leaves it unset, so that key stays as read.
    if (record.ask_store) record.prefill.key = lookup_wifi_key(store, *record.prefill.ssid);
    return record.prefill;
}

TEST(WifiRecord, WritesOnlyTheNameExactlyAndPrivately) {
    ScratchDir scratch;
    const auto file = scratch / ".wifi_config.json";
    write_file(file, R"({"ssid": "Old", "key": "old-secret"})");
    chmod(file.c_str(), 0644);
    MemoryCredentialStore store;
    remember_wifi(file, store, "caf\xc3\xa9", "s3cret");
    EXPECT_EQ(read_file(file), R"({"ssid": "caf\u00e9"})");  // no key, no line end
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    // The mask drops the file type bits. The file was 0644 before the write, so a mode applied
    // only on creation would fail here.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(store.secrets, (std::map<std::string, std::string>{{"caf\xc3\xa9", "s3cret"}}));

    remember_wifi(file, store, "Tank \"\xf0\x9f\x90\xa0\"\\", "");
    // The fish is U+1F420, above the 16-bit range, so JSON needs two escapes: 0xF420 past 0x10000
    // splits into d83d and dc20.
    EXPECT_EQ(read_file(file), R"({"ssid": "Tank \"\ud83d\udc20\"\\"})");
    // An empty key is stored as an entry of its own; at() would throw if it had been skipped.
    EXPECT_EQ(store.secrets.at("Tank \"\xf0\x9f\x90\xa0\"\\"), "");
    EXPECT_EQ(read_wifi_prefill(file, store).ssid, "Tank \"\xf0\x9f\x90\xa0\"\\");  // reads back as entered
}

TEST(WifiRecord, AFailureOfEitherPlaceIsDroppedAndTheOtherStillWritten) {
    ScratchDir scratch;
    MemoryCredentialStore store;
    // The parent directory does not exist, so the file cannot be created, and the call must
    // neither throw nor keep the key from the store.
    remember_wifi(scratch / "no-such-home" / ".wifi_config.json", store, "Reef", "k");
    EXPECT_EQ(store.secrets.at("Reef"), "k");
    store.unreachable = true;
    remember_wifi(scratch / ".wifi_config.json", store, "Lab", "k2");
    EXPECT_EQ(read_file(scratch / ".wifi_config.json"), R"({"ssid": "Lab"})");
}

TEST(WifiRecord, PrefillFromTheFileAndTheStore) {
    struct Case {
        const char* what;
        std::optional<std::string> file;
        bool store_reachable;
        // An unset name and an empty one are different results: unset when the file gives nothing
        // usable, "" when it is a valid object without a name.
        std::optional<std::string> ssid, key;
        int lookups;
    };
    const Case cases[] = {
        {"no file", std::nullopt, true, std::nullopt, std::nullopt, 0},
        {"name with a store hit", R"({"ssid": "Reef"})", true, "Reef", "reef-key", 1},
        {"name with a store miss", R"({"ssid": "Lab"})", true, "Lab", std::nullopt, 1},
        {"name, store unreachable", R"({"ssid": "Reef"})", false, "Reef", std::nullopt, 1},
        {"name and legacy key: the store is not asked", R"({"ssid": "Reef", "key": "old"})", true, "Reef", "old", 0},
        {"no name: empty text, store not asked, a key still read", R"({"key": "k"})", true, "", "k", 0},
        {"no name and no key", R"({"other": 1})", true, "", std::nullopt, 0},
        {"bad JSON", R"({"ssid": )", true, std::nullopt, std::nullopt, 0},
        {"an array", R"(["Reef"])", true, std::nullopt, std::nullopt, 0},
        {"a name that is no text", R"({"ssid": 5})", true, std::nullopt, std::nullopt, 0},
        {"a key that is no text", R"({"ssid": "Reef", "key": null})", true, "Reef", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        ScratchDir scratch;
        const auto file = scratch / ".wifi_config.json";
        if (c.file) write_file(file, *c.file);
        MemoryCredentialStore store;
        store.secrets = {{"Reef", "reef-key"}};
        // Only the store's reachability varies; its one entry is the same for each case, so "Lab"
        // is a miss and "Reef" a hit.
        store.unreachable = !c.store_reachable;
        const WifiPrefill prefill = read_wifi_prefill(file, store);
        EXPECT_EQ(prefill.ssid, c.ssid) << c.what;
        EXPECT_EQ(prefill.key, c.key) << c.what;
        // The count tells a store that was asked in vain from one that was never asked, which the
        // key alone cannot show.
        EXPECT_EQ(store.lookups, c.lookups) << c.what;
    }
}

}  // namespace
