// The light-curve assistant on the window: the prompt dialog, the review of a description
// and dictation into the dialog's box.

#include "app/host_link.h"
#include "app/vantor_app.h"
#include "assistant/light_curve_request.h"
#include "assistant/portaudio_source.h"
#include "assistant/prompt_dialog.h"
#include "assistant/review_popup.h"
#include "sidebars/mode_sidebar.h"
#include "tk/off_gui.h"
#include "tk/operation.h"
#include "ui/text_box.h"
#include "util/paths.h"

namespace korvelt {

void VantorApp::open_ai_prompt_dialog() { open_prompt_dialog(*host_link_); }

// The AI request runs beside the window's events; the popup stands when this returns.
bool VantorApp::open_ai_review_popup(const std::string& text_input) {
    const std::string AI_REQUEST = "The AI request";
    std::optional<tk::Operation> run = tk::begin_operation(AI_REQUEST);
    if (!run) {
        log_message(tk::refusal_line(AI_REQUEST, "[WARN] An AI request is already running; wait for its review."),
                    "warn");
        return false;
    }
    const LightCurveService service = LightCurveService::from_settings();
    const std::optional<Json> calculated_steps = tk::run_off_gui([&] {
        return plan_light_curve(text_input, service, [this](const std::string& message, const std::string& level) {
            log_message(message, level);
        });
    });
    run.reset();  // the review is the user's, however long it takes
    if (calculated_steps) open_review_popup(*host_link_, text_input, *calculated_steps);
    return true;
}

void VantorApp::start_microphone_dictation() {
    auto source = microphone ? microphone : [] { return std::unique_ptr<AudioSource>(new PortAudioSource); };
    start_dictation(*host_link_, {std::move(source), SpeechService::from_settings()});
}

std::filesystem::path VantorApp::HostLink::last_path_file() const { return app_paths().last_path_file; }

void VantorApp::HostLink::add_assistant_profile(const ModePtr& mode) {
    if (!app_.project) return;
    app_.project->modes.push_back(mode);
    app_.active_mode = mode;
    if (app_.sidebar) {
        app_.sidebar->rebuild_profile_list(*app_.project);
        app_.sidebar->set_step_count(mode->steps.size());  // else the header keeps the old profile's count
    }
    app_._show_active_mode();
}

void VantorApp::HostLink::write_prompt_box(const std::string& text) {
    const std::string& path = app_.entry_ai_prompt;
    if (path.empty()) return;
    const ui::Widget widget(path);
    if (!widget.winfo_exists()) throw std::runtime_error("the prompt box " + path + " is gone: its dialog was closed");
    ui::TextBox box = widget.as<ui::TextBox>();
    box.erase("0.0", "end");
    box.insert("0.0", text);
}

}  // namespace korvelt
