// korvelt-analyzer: the read-only ESP32 hardware analysis from a terminal. Like the studio
// it takes its settings (esptool, lsof, the WLED address) from .env in its working folder.

#include <iostream>
#include <string>
#include <vector>

#include "analyzer/analyzer_cli.h"
#include "net/http_client.h"
#include "util/settings.h"

int main(int argc, char** argv) {
    try {
        korvelt::settings::load_env_file(".env");
    } catch (const std::exception& e) {
        std::cerr << "⚠️ " << e.what() << "\n";
    }
    korvelt::net::http_global_init();
    return korvelt::analyzer::analyzer_main(std::vector<std::string>(argv + 1, argv + argc));
}
