#pragma once
// Whose pass phrase the Wi-Fi dialog's field holds. While the user has not touched the field,
// it holds the remembered pass phrase of the network it was filled for, and of no other:
// when the network shown changes (a scan, a pick, a typed name), the studio's fill goes and
// the new network's own is asked for. A pass phrase the user typed stays as typed, whatever
// network is then shown. A PROVISION pressed while the keyring has not yet answered for the
// network shown waits for that answer, for that network only.
//
// Free of Tk: the dialog tells it what happened and does what it answers. Every name is the
// network box's text trimmed, as PROVISION takes it.

#include <optional>
#include <string>

namespace korvelt {

class PassPhraseField {
public:
    // The field empty, `shown` in the network box.
    explicit PassPhraseField(std::string shown);

    // The network box now shows `name` (every write to it, the same name too).
    struct NetworkChange {
        bool clear_field = false;  // the studio's fill was for the network shown before
        bool wait_ended = false;   // a waiting PROVISION was for the network shown before
    };
    NetworkChange network_shown(const std::string& name);

    // The network whose remembered pass phrase is still to be asked for: the one shown, while
    // the field is untouched, not yet filled for it and no lookup for it is on its way. The
    // placeholder and a blank name have none to ask for.
    std::optional<std::string> lookup_wanted() const;
    // A lookup for the network shown begins; its answer brings back the number.
    int lookup_started();
    // The studio put a pass phrase of its own finding (the desktop's file) for the network shown.
    void filled();

    // The user changed the field. True when that ends a waiting PROVISION: the press was
    // made for the remembered pass phrase, not for what is being typed.
    bool user_changed();

    // A lookup's answer (in time) or its limit (not).
    struct Answer {
        std::optional<std::string> fill;  // what goes into the field
        bool provision = false;           // the waiting PROVISION goes out now
        bool no_answer = false;           // the waiting PROVISION ends: the keyring was silent
    };
    Answer answered(int number, const std::optional<std::string>& key, bool in_time);

    // PROVISION pressed (after any wanted lookup has started): false while the keyring's
    // answer for the untouched field is on its way, and the press then waits for it; a
    // second press adds nothing.
    bool ready_to_send();
    // Whether the pass phrase that goes out is kept in the keyring: an empty one the user did
    // not type never replaces the remembered one.
    bool keep(const std::string& key) const { return !key.empty() || touched_; }

private:
    std::string shown_;
    bool touched_ = false;
    bool filled_ = false;       // the field holds what belongs to shown_ (maybe nothing)
    bool looking_up_ = false;   // a lookup for shown_ is on its way
    int lookup_number_ = 0;     // answers of earlier lookups are dropped
    bool waiting_ = false;      // a PROVISION for shown_ waits for the lookup
};

}  // namespace korvelt
