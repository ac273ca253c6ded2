/*
 * Blocking bodies for two board commands, meant to run on a worker, plus the copy that lets one of
 * them read a mode away from the GUI. Each command makes one exchange and turns its outcome into a
 * log line through the reporter. Every way out ends with the ring set ready, so a new early return
 * must do that too.
 */
#include "controller/controller_commands.h"

#include <thread>

#include "controller/upload_document.h"
#include "net/controller_protocol.h"
#include "util/json_text.h"

namespace korvelt {

void run_controller_wipe(LinkReporter& reporter, const std::string& address) {
    const net::HttpResponse reply = net::controller_exchange(net::DELETE_SCHEDULE, address);
    if (reply.answered && reply.status == 200)
        reporter.log("✓ Success: All slots successfully wiped from controller hardware.", "ok");
    else if (reply.answered)
        reporter.log("❌ Hardware error: Wipe packet rejected (Code: " + std::to_string(reply.status) + ").", "err");
    else
        reporter.log("❌ Connection timeout to ESP32 (" + address + "): Node unreachable.", "err");
    reporter.ring_ready();
}

void run_window_upload(LinkReporter& reporter, const std::string& address, const std::optional<Json>& timeline,
                       const std::optional<Mode>& snapshot, std::chrono::milliseconds pause) {
    reporter.log("Compiling native Korvelt JSON Profile...", "info");
    std::this_thread::sleep_for(pause);
    std::string text = "{}";
    try {
        // A timeline wins over a snapshot when both are given. With neither, the text stays "{}"
        // and is still sent.
        if (timeline)
            text = dump_compact(window_upload_document(*timeline));
        else if (snapshot)
            text = dump_compact(window_upload_document(*snapshot));
    } catch (const std::exception& e) {
        // A document that cannot be built ends the upload here, before the board is contacted.
        reporter.log(std::string("❌ JSON Payload compiler error: ") + e.what(), "err");
        reporter.ring_ready();
        return;
    }
    reporter.log("Connecting to ESP32 Network Node (" + address + ")...", "info");
    std::this_thread::sleep_for(pause);
    const net::HttpResponse reply = net::controller_exchange(net::PRESETS, address, text);
    // Any answer other than 200 is reported with its code, for example "HTTP code 500"; the
    // exchange's own error text is used only when no answer came.
    if (reply.answered && reply.status == 200)
        reporter.log("✓ Node established via WiFi on " + address + ".", "ok");
    else
        reporter.log("❌ Connection timeout to ESP32 (" + address + "): " +
                         (reply.answered ? "HTTP code " + std::to_string(reply.status) : reply.error),
                     "err");
    reporter.ring_ready();
}

Mode snapshot_of(const Mode& mode) {
    Mode copy = mode;
    // Copying a Mode copies only the pointers to its steps, so without this loop the worker would
    // read the very objects the GUI edits. Each pointer is dereferenced, so no step may be null.
    for (StepPtr& step : copy.steps) step = std::make_shared<Step>(*step);
    return copy;
}

}  // namespace korvelt
