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

// `launch` followed by `arguments`.
std::vector<std::string> esptool_command(const EsptoolLaunch& launch, const std::vector<std::string>& arguments);

// The words joined by single blanks, unquoted, as the installer logs a command.
std::string command_text(const std::vector<std::string>& words);

}  // namespace korvelt
