// The channels: the bar headers, the names new projects get, the bar name fields that show a
// built-in name, every label naming a channel (the first walk) and the editor's rows.

#include <array>

#include "i18n/relabel_rules.h"
#include "i18n/relabel_steps.h"
#include "model/channels.h"

namespace korvelt::relabel {

namespace {

constexpr std::array<const TextKey*, NUM_CH> CHANNEL_KEYS = {&keys::CH1, &keys::CH2, &keys::CH3, &keys::CH4,
                                                             &keys::CH5};

// A field the user named keeps its name: the next commit of the field would store ours.
void bar_name_fields(const SwitchRun& run, const ChannelBarTargets& bars) {
    guarded("[LIVE-BAR-REFRESH-ERROR]: ", [&] {
        const auto& names = builtin_channel_names(run.code);
        for (size_t i = 0; i < bars.name_fields.size(); ++i) {
            ui::StringVar field = bars.name_fields[i];
            if (field.empty()) continue;
            if (is_builtin_channel_name(field.get(), static_cast<int>(i))) field.set(std::string(names.at(i)));
        }
        for (size_t i = 0; i < bars.name_fields.size(); ++i) run.host.redraw_channel_bar(static_cast<int>(i));
    });
}

}  // namespace

void channels(const SwitchRun& run) {
    const std::optional<ChannelBarTargets> bars = run.host.channel_bar_targets();
    if (bars) {
        set_text(bars->channel_header, run.table.text(keys::LBL_TABLE_CHANNEL));
        set_text(bars->brightness_header, run.table.text(keys::LBL_TABLE_BRIGHTNESS));
    }

    std::vector<std::string> names;
    for (const TextKey* key : CHANNEL_KEYS) names.push_back(run.table.text(*key));
    set_default_ch_names(names);

    if (bars) bar_name_fields(run, *bars);

    walk_texts(run.host.window(), run.host.user_named_widgets(), [&run](const std::string& text) {
        const auto ch = channel_captioned(text);
        return ch ? std::optional<std::string>(run.table.text(*CHANNEL_KEYS[*ch])) : std::nullopt;
    });

    guarded(nullptr, [&run] { run.host.redraw_editor(); });
}

}  // namespace korvelt::relabel
