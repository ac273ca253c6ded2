/*
 * Reads the address from the settings, checks it and runs the browser from a worker, so the
 * calling thread doesn't wait for it. The return value covers the steps up to starting the worker;
 * a browser that fails to start is reported on the console from inside the worker.
 */
#include "mainwindow/vendor_site.h"

#include "util/console.h"
#include "util/process.h"
#include "util/settings.h"
#include "util/worker.h"

namespace korvelt {

namespace {

bool is_web_address(const std::string& url) {
    auto starts = [&](const char* scheme) { return url.rfind(scheme, 0) == 0; };
    if (!starts("http://") && !starts("https://")) return false;
    // Unsigned, so that bytes from 0x80 up compare above the blank; as negative chars they would
    // be refused.
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7f) return false;  // one argument with no blanks or controls
    return true;
}

}  // namespace

bool open_vendor_site() {
    const auto url = settings::get("KORVELT_VENDOR_URL");
    if (!url) {
        console::line("[System] No vendor web site is set (KORVELT_VENDOR_URL).");
        return false;
    }
    if (!is_web_address(*url)) {
        console::line("[System] The vendor web site is not an http(s) address: " + *url);
        return false;
    }
    const std::string browser = settings::get_or("KORVELT_BROWSER", "xdg-open");
    try {
        // Both strings are captured by value because the worker may still run after this
        // function's locals are gone.
        start_worker("browser", [browser, address = *url] {
            ProcessOptions options;
            options.ends_with_studio = false;  // the user's browser outlives the studio
            options.discard_output = true;     // and may say as much as it likes
            const ProcessResult result = run_process({browser, address}, options);
            if (!result.started) console::line("[System] The browser did not start: " + result.error);
        });
    } catch (const std::exception& e) {
        console::line(std::string("[System] The browser did not start: ") + e.what());
        return false;
    }
    return true;
}

}  // namespace korvelt
