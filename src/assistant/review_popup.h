#pragma once
// The review of the assistant's plan: the description, one row per step with its time and
// five levels, "💾 Create & import file" to save it as a new active profile and "✕ Cancel".

#include <string>

#include "assistant/assistant_host.h"
#include "ui/window.h"
#include "util/json.h"

namespace korvelt {

inline constexpr const char* CHANNEL_COLUMNS = "K1(KW)  K2(WW)  K3(R)   K4(G)   K5(B)";

// Builds and shows the popup over the host's window and returns. `calculated_steps` is a
// list of step records; the popup keeps it unchanged for the save.
void open_review_popup(AssistantHost& host, const std::string& text_input, Json calculated_steps);

// The create button: the AI preset file and the last-path record, then the new active
// profile, the popup closed and the confirmation box. A failed write logs
// "❌ AI Save error: …" and keeps the popup with its plan.
void commit_and_save(AssistantHost& host, ui::Toplevel popup, const std::string& text_input,
                     const Json& calculated_steps);

// The cancel button: one log line, the popup closed, nothing saved.
void abort_mission(AssistantHost& host, ui::Toplevel popup);

}  // namespace korvelt
