#pragma once
// What the assistant's windows ask of the main window.

#include <filesystem>
#include <string>

#include "model/mode.h"
#include "ui/widget.h"

namespace korvelt {

class AssistantHost {
public:
    virtual ~AssistantHost() = default;
    // The main window, parent of the assistant's windows.
    virtual ui::Widget window() const = 0;
    virtual void log_message(const std::string& message, const std::string& level) = 0;
    // The prompt dialog's text box (its Tk path), where dictation writes.
    virtual void set_prompt_box(const std::string& path) = 0;
    virtual void start_microphone_dictation() = 0;
    // The review of a description: its plan computed, then the review popup. False, with a
    // warn line, while another review waits for the AI service.
    virtual bool open_ai_review_popup(const std::string& text_input) = 0;
    virtual std::filesystem::path presets_folder() const = 0;
    virtual std::filesystem::path last_path_file() const = 0;
    // Appends the profile to the project and makes it the one edited and shown: slot list,
    // editor, step list and the light at minute 0. Nothing without a project.
    virtual void add_assistant_profile(const ModePtr& mode) = 0;
};

}  // namespace korvelt
