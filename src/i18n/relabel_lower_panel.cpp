// Under the channel bars: the editor's hint, then the second walk, which gives the channel
// labels the built-in names of the language and the simulation panel its captions.

#include "i18n/relabel_rules.h"
#include "i18n/relabel_steps.h"

namespace korvelt::relabel {

void lower_panel(const SwitchRun& run) {
    guarded("[BOTTOM-PANEL-LANG-ERROR]: ", [&run] {
        const std::string hint = run.table.text(keys::HINT_TEXT);
        guarded(nullptr, [&] { set_text(run.host.editor_hint_label(), hint); });
        walk_texts(run.host.window(), run.host.user_named_widgets(),
                   [&run](const std::string& text) { return lower_panel_text(text, run.table, run.code); });
    });
}

}  // namespace korvelt::relabel
