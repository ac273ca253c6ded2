#pragma once
// The main window's profile-file commands, each working through the window's host.

#include <optional>
#include <string>

#include "profiles/profile_files_host.h"

namespace korvelt {

// SAVE: over the last document after a question when it belongs to the edited profile,
// else a new document named after the profile.
void save_current_profile(ProfileFilesHost& host);

// SAVE AS: a small popup asks for a name and writes the edited profile under it into the
// presets folder.
void open_save_as_popup(ProfileFilesHost& host);

// The LOAD browser over the window, on `folder` (the start folder setting when absent).
void open_load_browser(ProfileFilesHost& host, std::optional<std::string> folder = std::nullopt);

// The project save dialog over the window, and its commit: the edited profile written as a
// document named after `entry`'s text into `folder`; `panel` closes once it is written.
void open_project_save_dialog(ProfileFilesHost& host, std::optional<std::string> folder = std::nullopt);
void commit_project_save(ProfileFilesHost& host, ui::Widget panel, const ui::Widget& entry, const std::string& folder);

}  // namespace korvelt
