/*
 * Reads the command line, then lists the serial ports, prints the help or runs one analysis, and
 * turns the outcome into an exit status. Parsing reports a bad argument by throwing, and
 * analyzer_main turns that into the usage line and status 2 before any port is touched. The
 * analysis is turned into text inside the guarded block and printed after it, so a failed or
 * interrupted run prints no partial report.
 */
#include "analyzer/analyzer_cli.h"

#include <iostream>
#include <optional>
#include <string_view>

#include "analyzer/hardware_analyzer.h"
#include "util/interrupt.h"
#include "util/json_text.h"

namespace korvelt::analyzer {

namespace {

const std::string USAGE =
    std::string("usage: ") + PROGRAM_NAME + " [-h] [--profiles PROFILES] [--timeout TIMEOUT] [port]";

// Built from USAGE during static initialisation, which runs in order of definition within a file,
// so USAGE has to stay above it.
const std::string HELP = USAGE +
                         "\n\nKorvelt read-only ESP32 Hardware Analyzer\n\n"
                         "positional arguments:\n"
                         "  port                 Serieller Port, z.B. /dev/ttyACM0\n\n"
                         "options:\n"
                         "  -h, --help           show this help message and exit\n"
                         "  --profiles PROFILES  Pfad zu controller_profiles.json\n"
                         "  --timeout TIMEOUT    Timeout pro Kommando\n";

struct Arguments {
    std::optional<std::string> port;
    std::optional<std::string> profiles;
    double timeout = 15.0;
    bool help = false;
};

// Not derived from std::exception: it needs its own handler, which analyzer_main has around the
// parsing.
struct ArgumentError {
    std::string message;
};

// The option a word names: itself or the one long option it abbreviates.
std::string option_named(const std::string& word) {
    if (word == "-h") return "--help";
    std::string found;
    for (const char* option : {"--help", "--profiles", "--timeout"}) {
        const std::string_view name(option);
        if (name == word) return option;
        // An abbreviation needs at least one character after the dashes. The three names differ in
        // that character, so "--t" already means --timeout; a new option that shares a beginning
        // makes the short forms ambiguous.
        if (word.size() > 2 && name.substr(0, word.size()) == word) {
            if (!found.empty()) throw ArgumentError{"ambiguous option: " + word};
            found = option;
        }
    }
    if (found.empty()) throw ArgumentError{"unrecognized arguments: " + word};
    return found;
}

Arguments parse_arguments(const std::vector<std::string>& words) {
    Arguments parsed;
    bool options_ended = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // Words that are not options: anything after "--", an empty word and a single "-". A word
        // such as "-5" goes on to option_named and is refused there.
        if (options_ended || word.size() < 2 || word[0] != '-' || word == "-") {
            if (parsed.port) throw ArgumentError{"unrecognized arguments: " + word};
            parsed.port = word;
            continue;
        }
        if (word == "--") {
            options_ended = true;
            continue;
        }
        const std::size_t equals = word.find('=');
        // Without "=" the position is npos and substr takes the whole word; "--time=30" is cut to
        // "--time" and resolves to --timeout.
        const std::string option = option_named(word.substr(0, equals));
        if (option == "--help") {
            // Help ends the parsing at once, so mistakes in later words go unreported, while one
            // in an earlier word has already thrown.
            parsed.help = true;
            return parsed;
        }
        std::string value;
        // The text after "=" is taken as it is, even when empty or starting with a dash. A
        // separate word is taken only if it does not look like an option: "--timeout -5" lacks its
        // argument, while "--timeout=-5" hands "-5" to parse_timeout. The ++i skips the word used,
        // which would otherwise be read as the port.
        if (equals != std::string::npos)
            value = word.substr(equals + 1);
        else if (i + 1 < words.size() && !(words[i + 1].size() > 1 && words[i + 1][0] == '-'))
            value = words[++i];
        else
            throw ArgumentError{"argument " + option + ": expected one argument"};
        if (option == "--profiles") {
            // A repeated option overwrites the earlier value, so the last one counts.
            parsed.profiles = value;
        } else {
            const auto seconds = parse_timeout(value);
            if (!seconds) throw ArgumentError{"argument --timeout: invalid float value: '" + value + "'"};
            parsed.timeout = *seconds;
        }
    }
    return parsed;
}

}  // namespace

void print_port_listing(const std::vector<PortEntry>& ports, std::ostream& out) {
    out << "Korvelt Hardware Analyzer\n\nVerwendung:\n"
        << "  " << PROGRAM_NAME << "\n"
        << "  " << PROGRAM_NAME << " /dev/ttyACM0\n\n"
        << "Erkannte serielle Ports:\n";
    if (ports.empty()) out << "  Keine seriellen Ports gefunden.\n";
    for (const PortEntry& port : ports)
        out << "  " << port.device << ": " << (port.description.empty() ? "n/a" : port.description) << "\n";
    out.flush();
}

int analyzer_main(const std::vector<std::string>& arguments) {
    Arguments parsed;
    try {
        parsed = parse_arguments(arguments);
    } catch (const ArgumentError& e) {
        std::cerr << USAGE << "\n" << PROGRAM_NAME << ": error: " << e.message << std::endl;
        return 2;
    }
    if (parsed.help) {
        std::cout << HELP << std::flush;
        return 0;
    }
    // An empty port word is treated like a missing one and leads to the listing.
    if (!parsed.port || parsed.port->empty()) {
        print_port_listing(get_ports(), std::cout);
        return 0;
    }

    std::string report;
    try {
        const InterruptCatcher catcher;  // only around the analysis
        HardwareAnalyzer analyzer(parsed.timeout, parsed.profiles);
        const Json analysis = analyzer.analyze(*parsed.port);
        // Catches a Ctrl+C that came after the last check inside the analysis, so that it still
        // ends with 130 and not with a printed report.
        throw_if_interrupted();
        report = dump_document(analysis, false, 2);
    } catch (const Interrupted&) {
        std::cout << "\nAbgebrochen." << std::endl;
        // 128 plus 2, the number of SIGINT, as shells report a program ended by Ctrl+C.
        return 130;
    } catch (const std::exception& e) {
        std::cerr << "❌ [HW-ANALYZER] Analyse fehlgeschlagen: " << e.what() << std::endl;
        return 1;
    }
    std::cout << "\n================ HARDWARE ANALYSIS ================\n"
              << report << "\n"
              << std::string(52, '=') << std::endl;
    return 0;
}

}  // namespace korvelt::analyzer
