/*
 * Posts a time payload to the board from a worker and reports the outcome in log lines. The
 * payload is turned into text once, before the worker starts, and both tries send that same text.
 * Status 200 leads to a report of the clock read back, and another status ends the run with a
 * warning. Only a missing answer starts the sweep, whose hit gets the second post.
 */
#include "controller/time_sync.h"

#include "controller/board_probes.h"
#include "net/controller_protocol.h"
#include "util/console.h"
#include "util/json_text.h"
#include "util/worker.h"

namespace korvelt {

namespace {

// The 253 swept hosts come to about four for each thread.
constexpr int RESEARCH_THREADS = 60;

net::HttpResponse post_payload(const std::string& address, const std::string& body) {
    return net::http_exchange(net::controller_request(net::SYNC_TIME, address, body));
}

// Logs two lines: what the reply says about the clock, then the success line. The second follows
// even a missing or failed readback, because the caller has already seen status 200.
void report_synced(BoardSearchReporter& reporter, const std::string& target_ip, const std::string& reply_body) {
    const net::RtcReadback readback = net::read_rtc_readback(reply_body);
    switch (readback.kind) {
        case net::RtcReadback::CLOCK: reporter.log("⏰ Vantor RTC gesetzt: " + readback.text, "ok"); break;
        case net::RtcReadback::MISSING: reporter.log("⚠ Vantor Antwort ohne RTC Readback.", "warn"); break;
        case net::RtcReadback::FAILED: reporter.log("⚠ RTC Readback Fehler: " + readback.text, "warn"); break;
    }
    reporter.log("✓ Hardware: Time synced to Vantor (" + target_ip + ").", "ok");
}

// The board was not reachable at target_ip: the subnet is swept once for it.
void search_and_resend(const BoardSearchReporterPtr& reporter, const std::string& target_ip, const std::string& body) {
    std::optional<std::string> found;
    // The probes may hold the plan by reference because lowest_hit joins its threads before it
    // returns. Without a plan nothing is contacted, and the search ends as unreachable.
    if (const auto plan = plan_sweep(SweepKind::RESEARCH))
        found = lowest_hit<std::string>(RESEARCH_THREADS, [&](int host) { return presence_probe(*plan, host); });
    if (!found) {
        reporter->log("❌ Connection timeout to ESP32 (" + target_ip + "): Node unreachable.", "err");
        return;
    }
    // Posted before the second try, so the field's change does not depend on how that try ends.
    reporter->post([ip = *found](BoardSearchHost& host) { host.replace_address_field(ip); });
    reporter->log("📶 [GUI] IP-Feld automatisch auf neue Heimnetz-IP " + *found + " umgestellt!", "ok");
    const net::HttpResponse again = post_payload(*found, body);
    if (!again.answered)
        reporter->log("⚠ Time sync after IP recovery failed: " + again.error, "warn");
    else if (again.status == 200)
        reporter->log("✓ Hardware: Time synced after IP recovery (" + *found + ").", "ok");
    else
        reporter->log("⚠ Time Sync HTTP " + std::to_string(again.status) + " (" + *found + ")", "warn");
}

}  // namespace

void send_time_to_board(BoardSearchReporterPtr reporter, Json payload, std::string target_ip) {
    // The worker gets its own copies of the reporter and the address, which leaves both usable in
    // the handler below.
    auto run = [reporter, body = dump_compact(payload), target_ip] {
        const net::HttpResponse reply = post_payload(target_ip, body);
        if (reply.answered && reply.status == 200) {
            report_synced(*reporter, target_ip, reply.body);
        } else if (reply.answered) {
            // The board answered, so it is where the field says: no search.
            reporter->log("⚠ Time Sync HTTP " + std::to_string(reply.status) + " (" + target_ip + ")", "warn");
        } else {
            reporter->log("⚠ Time Sync failed (" + target_ip + "), searching controller: " + reply.error, "warn");
            search_and_resend(reporter, target_ip, body);
        }
    };
    // A thread that cannot be started becomes a log line here instead of an exception in the
    // caller.
    try {
        start_worker("time sync", run);
    } catch (const std::system_error& e) {
        reporter->log("⚠ Time Sync failed (" + target_ip + "): " + e.what(), "warn");
    }
}

}  // namespace korvelt
