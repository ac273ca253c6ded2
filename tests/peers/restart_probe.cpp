// Runs the studio's real restart and records what the new run was given.
//
// Usage: restart_probe <record file> [arguments...]
// The first run (no "<record file>.started" yet) leaves that mark and restarts itself as the
// studio does (APPIMAGE, else its own executable). The new run writes its arguments, one per
// line, then "--", then its environment, one variable per line, into the record file.
// Exits 3 with the reason on standard error when the restart fails.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "util/self_restart.h"

extern char** environ;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: restart_probe <record file> [arguments...]\n");
        return 2;
    }
    const std::filesystem::path record = argv[1];
    const std::filesystem::path mark = record.string() + ".started";
    if (!std::filesystem::exists(mark)) {
        std::ofstream(mark) << "started\n";
        const std::string error = korvelt::replace_process(korvelt::studio_restart_launch());
        std::fprintf(stderr, "restart failed: %s\n", error.c_str());
        return 3;
    }
    std::ofstream out(record);
    for (int i = 0; i < argc; ++i) out << argv[i] << "\n";
    out << "--\n";
    for (char** e = environ; *e; ++e) out << *e << "\n";
    return 0;
}
