// The window's profile-file operations: the commands of the toolbar's SAVE and LOAD buttons,
// and what becomes of the window's project when a document is imported, reloaded or
// quick-loaded.

#include <exception>

#include "app/host_link.h"
#include "app/vantor_app.h"
#include "documents/profile_import.h"
#include "documents/profile_reload.h"
#include "documents/project_document.h"
#include "documents/quick_load.h"
#include "editor/day_schedule_editor.h"
#include "mainwindow/glow_indicator.h"
#include "profiles/profile_files.h"
#include "sidebars/mode_sidebar.h"
#include "slots/channel_bars.h"
#include "slots/step_list.h"
#include "util/console.h"
#include "util/paths.h"

namespace korvelt {

// Without an active mode the summary is skipped and build_export_document receives a null pointer.
// The effect switches and acclimation values come from the host link, not from the mode.
Json VantorApp::build_current_export_data() const {
    console::line("--- EXPORT BUILDER START ---");
    if (active_mode) {
        console::line("[EXPORT] profile: " + active_mode->name +
                      " | template: " + active_mode->template_id.value_or("generic") +
                      " | source: " + active_mode->source_template.value_or("None") +
                      " | steps: " + std::to_string(active_mode->steps.size()));
    }
    return build_export_document(active_mode.get(), host_link_->effect_switches(), host_link_->acclim_values());
}

// The file commands pass on the host link, through which the free functions reach the window.
void VantorApp::ZWECK_CYBERPUNK_SAVE_CURRENT() { save_current_profile(*host_link_); }

void VantorApp::ZWECK_CYBERPUNK_SAVE_NEU() { open_save_as_popup(*host_link_); }

void VantorApp::ZWECK_CYBERPUNK_LOAD_NEU(std::optional<std::string> current_dir) {
    open_load_browser(*host_link_, std::move(current_dir));
}

void VantorApp::save_project_dialog(std::optional<std::string> current_dir) {
    open_project_save_dialog(*host_link_, std::move(current_dir));
}

void VantorApp::_execute_cyberpunk_save(ui::Widget panel, const ui::Widget& entry, const std::string& folder) {
    commit_project_save(*host_link_, std::move(panel), entry, folder);
}

// On success the window takes the project, shows slot 1 and closes the browser; a bad
// document changes nothing and leaves the browser open.
void VantorApp::_inline_file_selected(const std::string& filepath, ui::Widget ui_overlay) {
    console::line("[IMPORT] chosen: " + filepath);
    // The import works through a local pointer, so if it points target at another project, the
    // window keeps its own until the success branch below.
    ProjectPtr target = project;
    ImportOutcome out;
    try {
        out = import_profile(filepath, target, host_link_->document_paths());
    } catch (const std::exception& e) {
        // An exception is turned into a Failed outcome, so thrown and reported failures are logged
        // by the same code below.
        out.status = ImportOutcome::Status::Failed;
        out.log = {{"err", std::string("❌ JSON-Load failed: ") + e.what()}};
    }
    // An ignored choice ends here without a log line, and the browser stays open.
    if (out.status == ImportOutcome::Status::Ignored) return;
    if (out.status == ImportOutcome::Status::Failed) {
        for (const LogLine& line : out.log) log_message(line.text, line.level);
        return;
    }

    try {
        // The project is replaced first because the steps below read it: the bars, the editor, the
        // sidebar and select_profile all work from this member.
        project = target;
        project->active_mode = 0;
        active_slot_idx = 0;
        // A project without modes makes at(0) throw, which the outer catch logs as a failed load.
        active_mode = project->modes.at(0);
        if (bars_widget) bars_widget->project = project;
        if (sidebar) sidebar->rebuild_profile_list(*project);
        if (curve_editor) curve_editor->project = project;
        _show_active_mode();
        // The new mode is already on display by now, so a failure in select_profile gets its own
        // catch: it costs a console line and a redraw, while the import messages and the closing
        // of the browser still follow.
        try {
            select_profile(project->modes, 0);
        } catch (const std::exception& e) {
            console::line(std::string("[⚙️ Auto-Trigger Failure] ") + e.what());
            if (curve_editor) curve_editor->redraw();
        }
        for (const LogLine& line : out.log) log_message(line.text, line.level);
        // Destroyed last, so an exception in the steps above that reaches the outer catch leaves
        // the browser open.
        if (!ui_overlay.is_null()) ui_overlay.destroy();
    } catch (const std::exception& e) {
        console::line(std::string("[❌ Cyberpunk Callback Error] ") + e.what());
        log_message(std::string("❌ JSON-Load failed: ") + e.what(), "err");
    }
}

// Without the korvelt:: prefix the member would call itself instead of the free function; the same
// holds for load_project_from_json and reload_autoload_profiles below.
ModePtr VantorApp::load_mode_from_json(const Json& document) { return korvelt::load_mode_from_json(document); }

ProjectPtr VantorApp::load_project_from_json(const std::filesystem::path& file) {
    return korvelt::load_project_from_json(file, host_link_.get());
}

// A new project from the registry, installed only when it holds a profile, and its first
// slot shown.
void VantorApp::reload_autoload_profiles() {
    const ReloadOutcome out = korvelt::reload_autoload_profiles(app_paths().autoload_slots_path);
    // Returns before anything on the window has changed, so the current project and slot stay in
    // use.
    if (!out.project) return;
    try {
        // Has to come before select_profile, which hands this member, not its modes argument, to
        // the bars and the profile list.
        project = out.project;
        if (bars_widget) bars_widget->project = project;
        if (curve_editor) curve_editor->project = project;
        // So that edits and saves never go to a profile outside the project.
        select_profile(project->modes, 0);
    } catch (const std::exception& e) {
        console::line(std::string("❌ AUTOLOAD RELOAD ERROR: ") + e.what());
    }
}

// The steps of an autosave file replace the active profile's, with the status ring busy
// while the file is read.
void VantorApp::load_profile_from_file(const std::string& file_path) {
    // Puts the status ring back to idle. It is called at the end of a load and after a failure,
    // but not on the early return below, where the ring has not been set busy.
    auto ready = [this] {
        if (cyber_ring) cyber_ring->update_status("READY", false);
    };
    if (!active_mode) {
        log_message("[ERROR] Quick-Load error: no active profile");
        return;
    }
    QuickLoadOutcome out;
    try {
        // Reading the file holds up the event loop, so the callback runs the idle tasks itself;
        // otherwise the busy ring would not be painted until the load was over.
        out = quick_load(file_path, *active_mode, app_paths().last_path_file, [this] {
            if (cyber_ring) cyber_ring->update_status("LOADING", true);
            root.update_idletasks();
        });
    } catch (const std::exception& e) {
        out.status = QuickLoadOutcome::Status::Failed;
        out.log = {{"info", std::string("[ERROR] Quick-Load error: ") + e.what()}};
    }
    // Messages are logged for any outcome other than Loaded, but only Failed resets the ring.
    if (out.status != QuickLoadOutcome::Status::Loaded) {
        for (const LogLine& line : out.log) log_message(line.text, line.level);
        if (out.status == QuickLoadOutcome::Status::Failed) ready();
        return;
    }
    try {
        if (bars_widget) bars_widget->project = project;
        if (curve_editor) curve_editor->project = project;
        if (sidebar) sidebar->rebuild_profile_list(*project);
        // select_profile changes active_mode, so the step list is refreshed after it and shows the
        // slot that is now active.
        if (!project->modes.empty()) select_profile(project->modes, 0);
        if (step_list) step_list->refresh_steps(active_mode);
        for (const LogLine& line : out.log) log_message(line.text, line.level);
        if (out.redraw_editor && curve_editor) curve_editor->redraw();
    } catch (const std::exception& e) {
        log_message(std::string("[ERROR] Quick-Load error: ") + e.what());
    }
    // Reached after a display error too, so the ring does not stay on LOADING.
    ready();
}

}  // namespace korvelt
