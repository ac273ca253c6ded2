/*
 * Turns the edited profile into JSON and sends it to the controller, reporting each outcome to the
 * app log. execute_hardware_upload first claims the operation, then checks for a project, an
 * active mode and at least one step, and leaves with a log line when one is missing. Past these
 * checks, panel_upload_array's result is serialised and sent off the GUI thread, and a missing
 * answer or a status other than 200 ends in the shared catch block.
 */
#include "sidebars/panel_upload.h"

#include <exception>

#include "net/controller_address.h"
#include "net/controller_protocol.h"
#include "sidebars/right_sidebar.h"
#include "tk/off_gui.h"
#include "tk/operation.h"
#include "util/console.h"
#include "util/json_text.h"

namespace korvelt {

Json panel_upload_array(const Mode& mode) {
    Json steps = Json::array();
    for (const StepPtr& step : mode.sorted_steps()) {
        Json values = Json::array();
        // Both bounds matter: seven levels are cut to the first five, while a step with three
        // sends three, without padding.
        for (size_t i = 0; i < step->brightness.size() && i < 5; ++i) values.push_back(step->brightness[i]);
        steps.push_back({{"minute", step->time_min}, {"fade", step->fade}, {"values", std::move(values)}});
    }
    return steps;
}

// The request takes at most the endpoint's 0.4 s.
void RightProControlSidebar::execute_hardware_upload() {
    const std::string PANEL_UPLOAD = "The panel upload";
    // Held in a local until the method returns, so a press that arrives while the request waits is
    // refused with the warn line.
    const std::optional<tk::Operation> run = tk::begin_operation(PANEL_UPLOAD);
    if (!run) {
        app.log_message(
            tk::refusal_line(PANEL_UPLOAD, "⚠️ [PANEL-UPLOAD] An upload is already running; wait for its answer."),
            "warn");
        return;
    }
    if (!app.has_project()) {
        app.log_message("❌ Upload failed: No profile loaded in RAM.", "err");
        return;
    }
    try {
        const ModePtr mode = app.active_mode();
        if (!mode) {
            app.log_message("❌ Upload failed: No active profile slot selected.", "err");
            return;
        }
        const std::string address = app.controller_ip().value_or(net::default_controller_ip());
        // Copied before the wait, because the window keeps answering meanwhile and the success
        // line should name the slot as it was sent.
        const std::string name = mode->name;
        app.log_message("📡 Exporting Slot '" + name + "' to native JSON Matrix...", "info");
        const Json steps = panel_upload_array(*mode);
        if (steps.empty()) {
            app.log_message("❌ Upload failed: Selected slot contains no time steps.", "err");
            return;
        }
        const std::string body = dump_compact(steps);
        // The lambda borrows address and body by reference; both locals stay alive because the
        // call hands back the finished reply.
        const net::HttpResponse reply =
            tk::run_off_gui([&] { return net::controller_exchange(net::PANEL_PRESETS, address, body); });
        if (!reply.answered) throw std::runtime_error(reply.error);
        console::line("[PANEL-UPLOAD] HTTP " + std::to_string(reply.status));
        if (reply.status != 200)
            throw std::runtime_error("Board responded with status code " + std::to_string(reply.status));
        app.log_message("🚀 JSON Upload successful! '" + name + "' is running live on hardware.", "ok");
    } catch (const std::exception& e) {
        console::line(std::string("[PANEL-UPLOAD] ") + e.what());
        app.log_message(std::string("❌ Hardware Upload failed: ") + e.what(), "err");
    }
}

}  // namespace korvelt
