#include "provisioning/pass_phrase_field.h"

#include <utility>

#include "provisioning/wifi_dialog_texts.h"

namespace korvelt {

namespace {

bool names_a_network(const std::string& name) { return !name.empty() && name != WIFI_SCAN_PLACEHOLDER; }

}  // namespace

PassPhraseField::PassPhraseField(std::string shown) : shown_(std::move(shown)), filled_(!names_a_network(shown_)) {}

PassPhraseField::NetworkChange PassPhraseField::network_shown(const std::string& name) {
    if (name == shown_) return {};
    shown_ = name;
    if (touched_) return {};  // the user's pass phrase stays theirs; a wait ended when they typed
    NetworkChange change;
    change.clear_field = std::exchange(filled_, !names_a_network(name));
    change.wait_ended = std::exchange(waiting_, false);
    looking_up_ = false;
    ++lookup_number_;  // an answer for the network shown before is dropped
    return change;
}

std::optional<std::string> PassPhraseField::lookup_wanted() const {
    if (touched_ || filled_ || looking_up_) return std::nullopt;
    return shown_;
}

int PassPhraseField::lookup_started() {
    looking_up_ = true;
    return ++lookup_number_;
}

void PassPhraseField::filled() {
    filled_ = true;
    looking_up_ = false;
    ++lookup_number_;
}

bool PassPhraseField::user_changed() {
    touched_ = true;
    return std::exchange(waiting_, false);
}

PassPhraseField::Answer PassPhraseField::answered(int number, const std::optional<std::string>& key, bool in_time) {
    if (number != lookup_number_ || !looking_up_) return {};  // an older lookup, or answered already
    looking_up_ = false;
    if (touched_) return {};
    // Past the limit the field stays empty for this network: a late answer is dropped.
    filled_ = true;
    Answer answer;
    if (in_time) answer.fill = key;
    if (std::exchange(waiting_, false)) (in_time ? answer.provision : answer.no_answer) = true;
    return answer;
}

bool PassPhraseField::ready_to_send() {
    if (touched_ || !looking_up_) return true;
    waiting_ = true;
    return false;
}

}  // namespace korvelt
