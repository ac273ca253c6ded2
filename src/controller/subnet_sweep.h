#pragma once
// The sweep of the computer's /24 subnet for the board: which addresses it covers, and a
// pool of threads that probes every host and keeps the lowest one that answered.

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace korvelt {

inline constexpr int FIRST_SWEPT_HOST = 2, LAST_SWEPT_HOST = 254;

struct SweepPlan {
    std::string subnet_base;           // "a.b.c."
    std::optional<std::string> pc_ip;  // the computer's own address, none when not learnt
    std::vector<std::string> skipped;  // never contacted
    int port = 80;
};

// Which search the plan is for: the start-up discovery never contacts the board's own
// access-point address, the own address or DISCOVERY_SKIP_HOST; the re-search only the
// first two.
enum class SweepKind { DISCOVERY, RESEARCH };

// Three decimal octets (0-255) each followed by a dot: "192.168.1.".
bool is_subnet_prefix(std::string_view text);

// The computer's own address: the local address of a datagram socket connected towards
// ADDRESS_PROBE_HOST when that is set, else the address of the default route's interface
// (nothing is sent either way). None when neither is known.
std::optional<std::string> own_address();

// The own address as own_address() finds it. The subnet is KORVELT_DISCOVERY_SUBNET_PREFIX when
// set, else the own address's first three octets, else FALLBACK_SUBNET_PREFIX. None when
// none of them is a prefix: nothing is swept.
std::optional<SweepPlan> plan_sweep(SweepKind kind);

// The plan's address of a host number (prefix and digits), and whether it is contacted.
std::string sweep_address(const SweepPlan& plan, int host);
bool is_skipped(const SweepPlan& plan, const std::string& address);
// Every address the plan contacts, in host order.
std::vector<std::string> sweep_candidates(const SweepPlan& plan);

// Runs probe(host) for the hosts 2 to 254 on `threads` threads at most and waits for all of
// them; the result of the lowest host that had one. A probe that throws is a miss. Throws
// std::system_error when not one thread can be started.
template <class Hit>
std::optional<Hit> lowest_hit(int threads, const std::function<std::optional<Hit>(int host)>& probe) {
    std::vector<std::optional<Hit>> results(LAST_SWEPT_HOST - FIRST_SWEPT_HOST + 1);
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next++) < results.size();) {
            try {
                results[i] = probe(FIRST_SWEPT_HOST + static_cast<int>(i));
            } catch (...) {
            }
        }
    };
    std::vector<std::thread> pool;
    for (int n = 0; n < threads; ++n) {
        try {
            pool.emplace_back(work);
        } catch (const std::system_error&) {
            if (pool.empty()) throw;
            break;  // the threads started take the rest
        }
    }
    for (std::thread& t : pool) t.join();
    for (std::optional<Hit>& r : results)
        if (r) return std::move(r);
    return std::nullopt;
}

}  // namespace korvelt
