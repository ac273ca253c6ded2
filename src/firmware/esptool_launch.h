#pragma once
// How esptool is started: as a program of its own (KORVELT_ESPTOOL, "esptool" on PATH by
// default), or as a module through the interpreter KORVELT_ESPTOOL_PYTHON names. The
// program form is used from an AppImage and whenever that interpreter is not an existing
// file. esptool's own arguments follow either way.

#include <string>
#include <vector>

namespace korvelt {

struct EsptoolLaunch {
    std::vector<std::string> words;  // the command before esptool's arguments
    bool standalone = true;
};

EsptoolLaunch esptool_launch();

// The hardware analyzer's rule, looked up afresh on every call: the program KORVELT_ESPTOOL
// names when it is found (by its full path); else the interpreter KORVELT_ESPTOOL_PYTHON
// names, with "-m" "esptool", when that file exists; else the setting as given, so that
// starting it fails with a visible reason.
EsptoolLaunch esptool_found_first();

// `launch` followed by `arguments`.
std::vector<std::string> esptool_command(const EsptoolLaunch& launch, const std::vector<std::string>& arguments);

// The words joined by single blanks, unquoted, as the installer logs a command.
std::string command_text(const std::vector<std::string>& words);

}  // namespace korvelt
