// firmware_database_analyzer: annotates the maintainer's working copy of the firmware
// database (DATABASE_DIR, DATABASE_FILE) with what esptool reports about its images.
#include <iostream>

#include "firmware/database_annotator.h"
#include "util/settings.h"

int main() {
    try {
        korvelt::settings::load_env_file(".env");
        return korvelt::analyze_database(korvelt::annotator_paths_from_settings(), std::cout);
    } catch (const std::exception& e) {
        std::cout.flush();
        std::cerr << "❌ " << e.what() << "\n";
        return 1;
    }
}
