/*
 * Chooses the words that start esptool and builds full commands from them. The two choosers differ
 * in what they try first: esptool_launch prefers the configured interpreter outside an AppImage,
 * esptool_found_first prefers the program.
 */
#include "firmware/esptool_launch.h"

#include <filesystem>

#include "util/process.h"
#include "util/settings.h"

namespace korvelt {

EsptoolLaunch esptool_launch() {
    const auto python = settings::get("KORVELT_ESPTOOL_PYTHON");
    std::error_code ec;
    // The program is not looked up here, so a missing one shows only when it is started.
    if (settings::get("APPIMAGE") || !python || !std::filesystem::is_regular_file(*python, ec))
        return {{settings::get_or("KORVELT_ESPTOOL", "esptool")}, true};
    return {{*python, "-m", "esptool"}, false};
}

EsptoolLaunch esptool_found_first() {
    const std::string program = settings::get_or("KORVELT_ESPTOOL", "esptool");
    if (const auto found = find_program(program)) return {{found->string()}, true};
    const auto python = settings::get("KORVELT_ESPTOOL_PYTHON");
    std::error_code ec;
    if (python && std::filesystem::is_regular_file(*python, ec)) return {{*python, "-m", "esptool"}, false};
    return {{program}, true};
}

std::vector<std::string> esptool_command(const EsptoolLaunch& launch, const std::vector<std::string>& arguments) {
    std::vector<std::string> words = launch.words;
    words.insert(words.end(), arguments.begin(), arguments.end());
    return words;
}

// For display only: the words "a b" and "c" give "a b c", from which the arguments cannot be
// recovered.
std::string command_text(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& w : words) {
        if (!text.empty()) text += ' ';
        text += w;
    }
    return text;
}

}  // namespace korvelt
