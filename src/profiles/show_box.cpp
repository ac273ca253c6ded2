/*
 * Turns a model's box message into the matching dialog and guards the overwrite question. Both
 * functions return true only for a YES, so callers can treat false as a stop.
 */
#include "dialogs/messagebox.h"
#include "profiles/profile_files_host.h"
#include "tk/operation.h"

namespace korvelt {

bool show_box(const BoxMessage& box) {
    switch (box.kind) {
        case BoxMessage::Kind::Info:
            dialogs::showinfo(box.title, box.text);
            return false;
        case BoxMessage::Kind::Warning:
            dialogs::showwarning(box.title, box.text);
            return false;
        case BoxMessage::Kind::Error:
            dialogs::showerror(box.title, box.text);
            return false;
        case BoxMessage::Kind::Question:
            return dialogs::askyesno(box.title, box.text);
        case BoxMessage::Kind::None:
            break;
    }
    return false;
}

bool ask_before_overwriting(ProfileFilesHost& host, const BoxMessage& question) {
    // Tested before the dialog opens; the false returned here looks like a NO to the caller.
    if (tk::busy_with()) {
        host.log_message(tk::refusal_line("The save"), "warn");
        return false;
    }
    return show_box(question);
}

}  // namespace korvelt
