/*
 * Decides which addresses a search of the local subnet may contact. A plan is made first, from the
 * settings and the computer's own address; the address and skip functions then only read it.
 * Skipping compares text, so an entry counts only in the spelling that sweep_address produces.
 */
#include "controller/subnet_sweep.h"

#include <algorithm>

#include "net/controller_address.h"
#include "net/host_lookup.h"
#include "util/settings.h"

namespace korvelt {

bool is_subnet_prefix(std::string_view text) {
    for (int octet = 0; octet < 3; ++octet) {
        size_t digits = 0;
        int value = 0;
        while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
            value = value * 10 + (text[digits] - '0');
            ++digits;
        }
        if (digits == 0 || digits > 3 || value > 255 || digits >= text.size() || text[digits] != '.') return false;
        text.remove_prefix(digits + 1);
    }
    return text.empty();
}

std::optional<std::string> own_address() {
    if (const auto probe_host = settings::get("ADDRESS_PROBE_HOST")) return net::local_address_towards(*probe_host);
    return net::default_route_address();
}

std::optional<SweepPlan> plan_sweep(SweepKind kind) {
    SweepPlan plan;
    plan.pc_ip = own_address();
    if (const auto prefix = settings::get("KORVELT_DISCOVERY_SUBNET_PREFIX")) {
        plan.subnet_base = *prefix;
    } else if (plan.pc_ip) {
        plan.subnet_base = plan.pc_ip->substr(0, plan.pc_ip->rfind('.') + 1);
    } else {
        plan.subnet_base = settings::get_or("FALLBACK_SUBNET_PREFIX", "");
    }
    // Whichever source was chosen is checked here, and a malformed one ends the plan without
    // trying the next.
    if (!is_subnet_prefix(plan.subnet_base)) return std::nullopt;

    plan.skipped.push_back(net::default_controller_ip());
    if (plan.pc_ip) plan.skipped.push_back(*plan.pc_ip);
    if (kind == SweepKind::DISCOVERY) {
        if (const auto skip = settings::get("DISCOVERY_SKIP_HOST")) plan.skipped.push_back(*skip);
    }
    plan.port = net::controller_http_port();
    return plan;
}

std::string sweep_address(const SweepPlan& plan, int host) { return plan.subnet_base + std::to_string(host); }

bool is_skipped(const SweepPlan& plan, const std::string& address) {
    return std::find(plan.skipped.begin(), plan.skipped.end(), address) != plan.skipped.end();
}

std::vector<std::string> sweep_candidates(const SweepPlan& plan) {
    std::vector<std::string> found;
    for (int host = FIRST_SWEPT_HOST; host <= LAST_SWEPT_HOST; ++host) {
        std::string address = sweep_address(plan, host);
        if (!is_skipped(plan, address)) found.push_back(std::move(address));
    }
    return found;
}

}  // namespace korvelt
