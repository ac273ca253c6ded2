#include "util/worker.h"

#include <exception>
#include <thread>

#include "util/console.h"

namespace korvelt {

void start_worker(std::string what, std::function<void()> fn) {
    std::thread([what = std::move(what), fn = std::move(fn)] {
        try {
            fn();
        } catch (const std::exception& e) {
            console::line(what + " failed: " + e.what());
        } catch (...) {
            console::line(what + " failed");
        }
    }).detach();
}

}  // namespace korvelt
