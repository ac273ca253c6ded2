// Whose pass phrase the Wi-Fi dialog's field holds, without a window: the studio's fill
// belongs to the network it was made for, a typed one to the user, and a waiting PROVISION
// to the network shown when it was pressed.

#include "provisioning/pass_phrase_field.h"

#include <gtest/gtest.h>

#include <functional>

#include "provisioning/wifi_dialog_texts.h"

using namespace korvelt;

namespace {

// Opened on Reef, whose remembered pass phrase has come.
PassPhraseField filled_for_reef() {
    PassPhraseField field(WIFI_SCAN_PLACEHOLDER);
    EXPECT_EQ(field.lookup_wanted(), std::nullopt);  // the placeholder names no network
    field.network_shown("Reef");
    EXPECT_EQ(field.lookup_wanted(), "Reef");
    const int n = field.lookup_started();
    EXPECT_EQ(field.answered(n, "reef-key", true).fill, "reef-key");
    return field;
}

TEST(PassPhraseField, TheStudiosFillGoesWhenAnotherNetworkIsShownAndThatOnesIsAskedFor) {
    PassPhraseField field = filled_for_reef();
    EXPECT_EQ(field.lookup_wanted(), std::nullopt);
    EXPECT_FALSE(field.network_shown("Reef").clear_field);  // the same name written again

    EXPECT_TRUE(field.network_shown("Lab").clear_field);
    EXPECT_EQ(field.lookup_wanted(), "Lab");
    const int lab = field.lookup_started();
    EXPECT_EQ(field.lookup_wanted(), std::nullopt);  // one lookup on its way is enough
    // Back to Reef before Lab's answer: Lab's is dropped, Reef's is asked for anew.
    EXPECT_FALSE(field.network_shown("Reef").clear_field);
    EXPECT_EQ(field.answered(lab, "lab-key", true).fill, std::nullopt);
    EXPECT_EQ(field.lookup_wanted(), "Reef");
    const int reef = field.lookup_started();
    EXPECT_EQ(field.answered(reef, std::nullopt, true).fill, std::nullopt);  // none remembered now
    EXPECT_TRUE(field.ready_to_send());
    EXPECT_FALSE(field.keep(""));  // an empty pass phrase nobody typed
    EXPECT_TRUE(field.keep("reef-key"));

    // Past the limit the field stays empty for its network; the late answer finds nothing.
    field.network_shown("Lab");
    const int late = field.lookup_started();
    EXPECT_EQ(field.answered(late, std::nullopt, false).fill, std::nullopt);
    EXPECT_EQ(field.answered(late, "lab-key", true).fill, std::nullopt);
    EXPECT_EQ(field.lookup_wanted(), std::nullopt);
}

TEST(PassPhraseField, ATypedPassPhraseStaysWhateverNetworkIsShown) {
    PassPhraseField field = filled_for_reef();
    EXPECT_FALSE(field.user_changed());
    for (const char* name : {"Lab", "", "Reef"}) {
        EXPECT_FALSE(field.network_shown(name).clear_field) << name;
        EXPECT_EQ(field.lookup_wanted(), std::nullopt) << name;
    }
    EXPECT_TRUE(field.ready_to_send());
    EXPECT_TRUE(field.keep(""));  // emptied by the user: theirs to keep
}

TEST(PassPhraseField, AWaitingProvisionIsForTheNetworkShownWhenItWasPressed) {
    struct Case {
        const char* what;
        std::function<void(PassPhraseField&, int lookup)> meanwhile;
        PassPhraseField::Answer answer;
    };
    const Case cases[] = {
        {"the answer comes", [](PassPhraseField&, int) {}, {"reef-key", true, false}},
        {"another network is shown", [](PassPhraseField& f, int) { EXPECT_TRUE(f.network_shown("Lab").wait_ended); },
         {}},
        {"the user types", [](PassPhraseField& f, int) { EXPECT_TRUE(f.user_changed()); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PassPhraseField field(WIFI_SCAN_PLACEHOLDER);
        field.network_shown("Reef");
        const int n = field.lookup_started();
        EXPECT_FALSE(field.ready_to_send());
        EXPECT_FALSE(field.ready_to_send());  // a second press adds nothing
        c.meanwhile(field, n);
        const PassPhraseField::Answer answer = field.answered(n, "reef-key", true);
        EXPECT_EQ(answer.fill, c.answer.fill);
        EXPECT_EQ(answer.provision, c.answer.provision);
        EXPECT_FALSE(answer.no_answer);
    }
    // The limit while PROVISION waits says so, once.
    PassPhraseField field(WIFI_SCAN_PLACEHOLDER);
    field.network_shown("Reef");
    const int n = field.lookup_started();
    EXPECT_FALSE(field.ready_to_send());
    EXPECT_TRUE(field.answered(n, std::nullopt, false).no_answer);
    EXPECT_FALSE(field.answered(n, std::nullopt, false).no_answer);
    EXPECT_TRUE(field.ready_to_send());
}

}  // namespace
