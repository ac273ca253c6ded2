// The studio's entry point.
#include <cstdio>
#include <exception>

#include "tk/interp.h"

int main(int argc, char** argv) {
    (void)argc;
    using namespace korvelt;
    try {
        tk::init(argv[0]);
        tk::call({"wm", "title", ".", "Vantor Trelio Light Studio Pro v3.1"});
        tk::call({"wm", "geometry", ".", "1550x1020"});
        tk::call({"wm", "minsize", ".", 1400, 950});
        tk::call({".", "configure", "-background", "#1a1a2e"});
        tk::main_loop();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvelt: %s\n", e.what());
        return 1;
    }
    return 0;
}
