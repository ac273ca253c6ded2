/*
 * Saves the edited profile in two steps: a plan decides between refusal, overwrite and new
 * document, and only then is anything written.
 */
#include <exception>

#include "documents/profile_save.h"
#include "profiles/profile_files.h"

namespace korvelt {

void save_current_profile(ProfileFilesHost& host) {
    try {
        const DocumentPaths paths = host.document_paths();
        const SavePlan plan = plan_save(host.edited_mode(), paths);
        if (plan.kind == SavePlan::Kind::Refused) {
            show_box(plan.box);
            return;
        }
        // Leaving here has written nothing; other plans skip the question.
        if (plan.kind == SavePlan::Kind::Overwrite && !ask_before_overwriting(host, plan.box)) return;
        const SaveOutcome out =
            perform_save(plan, host.edited_mode(), host.effect_switches(), host.acclim_values(), paths,
                         host.profile_slots());
        // Log lines go out before the box, which holds this function until it is closed.
        for (const LogLine& line : out.log) host.log_message(line.text, line.level);
        show_box(out.box);
    } catch (const std::exception& e) {
        show_box(save_failure_box(e.what()));
    }
}

}  // namespace korvelt
