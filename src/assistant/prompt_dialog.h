#pragma once
// The assistant's prompt dialog: one text box for the description of the day, typed,
// pasted or dictated, sent to the review with "⚡ Send to Matrix Review".

#include <string_view>

#include "assistant/assistant_host.h"

namespace korvelt {

inline constexpr std::string_view PROMPT_PLACEHOLDER =
    "Type your schedule or press Listen... (e.g., Start at 06:00 sunrise until 08:00...)";

// Builds and shows the dialog over the host's window and returns; each call makes a new one.
void open_prompt_dialog(AssistantHost& host);

}  // namespace korvelt
