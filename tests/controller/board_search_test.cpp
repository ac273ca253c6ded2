// The board search without a network: what the sweep covers under each setting, the pool's
// choice of the lowest host, and the time field of the manual dialog.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "controller/manual_time_dialog.h"
#include "controller/subnet_sweep.h"
#include "support/private_network.h"
#include "support/scoped_env.h"

using namespace korvelt;
using namespace korvelt::testing;
using namespace std::chrono_literals;

namespace {

TEST(SweepPlan, UnderTheLoopbackSettingsOnlyLoopbackHostsAreCandidates) {
    const ScopedEnv default_ip("KORVELT_CONTROLLER_DEFAULT_IP", "127.0.0.2");
    const ScopedEnv skip("DISCOVERY_SKIP_HOST", "127.0.0.9");
    const auto discovery = plan_sweep(SweepKind::DISCOVERY);
    ASSERT_TRUE(discovery);
    EXPECT_EQ(discovery->subnet_base, "127.0.0.");
    EXPECT_EQ(discovery->pc_ip, "127.0.0.1");
    std::vector<std::string> expected;
    for (int host = 3; host <= 254; ++host)
        if (host != 9) expected.push_back("127.0.0." + std::to_string(host));
    EXPECT_EQ(sweep_candidates(*discovery), expected);

    // The re-search contacts the skip host like any other.
    const auto research = plan_sweep(SweepKind::RESEARCH);
    ASSERT_TRUE(research);
    EXPECT_EQ(sweep_candidates(*research).size(), 252u);
    EXPECT_EQ(sweep_candidates(*research).front(), "127.0.0.3");
}

TEST(SweepPlan, WithoutAProbeHostAndPrefixesNothingIsSwept) {
    if (!inside_private_network(PrivateNetwork::LOOPBACK_ONLY)) return;  // no default route there
    const ScopedEnv no_probe_host("ADDRESS_PROBE_HOST", std::nullopt);
    const ScopedEnv no_prefix("KORVELT_DISCOVERY_SUBNET_PREFIX", std::nullopt);
    {
        const ScopedEnv no_fallback("FALLBACK_SUBNET_PREFIX", std::nullopt);
        EXPECT_FALSE(plan_sweep(SweepKind::DISCOVERY));
        EXPECT_FALSE(plan_sweep(SweepKind::RESEARCH));
    }
    {
        // Own address unknown: the fallback prefix, with no own address to skip.
        const ScopedEnv fallback("FALLBACK_SUBNET_PREFIX", "127.0.0.");
        const auto plan = plan_sweep(SweepKind::DISCOVERY);
        ASSERT_TRUE(plan);
        EXPECT_FALSE(plan->pc_ip);
        EXPECT_EQ(plan->subnet_base, "127.0.0.");

        // A probe host that is no numeric address is never resolved: the own address stays unknown.
        const ScopedEnv named_probe_host("ADDRESS_PROBE_HOST", "localhost");
        EXPECT_FALSE(plan_sweep(SweepKind::DISCOVERY)->pc_ip);
    }
    for (const char* prefix : {"127.0.0", "127.0.0.1.", "127.0..", "256.1.1.", "a.b.c.", "127.0.0. ", "127.0.0.0/24"}) {
        const ScopedEnv fallback("FALLBACK_SUBNET_PREFIX", prefix);
        EXPECT_FALSE(plan_sweep(SweepKind::DISCOVERY)) << prefix;
    }
}

TEST(SweepPool, TheLowestHostWinsWhenAHigherOneAnswersFirst) {
    const std::function<std::optional<int>(int)> probe = [](int host) -> std::optional<int> {
        if (host == 20) return host;
        if (host == 7) {
            std::this_thread::sleep_for(50ms);
            return host;
        }
        if (host == 100) throw std::runtime_error("a probe that fails is a miss");
        return std::nullopt;
    };
    EXPECT_EQ(lowest_hit<int>(30, probe), 7);
    EXPECT_EQ(lowest_hit<int>(1, probe), 7);

    std::atomic<int> calls{0}, lowest{1000}, highest{0};
    lowest_hit<int>(60, [&](int host) -> std::optional<int> {
        ++calls;
        // Each update one atomic step: a plain load and store lets another thread's value be lost.
        for (int seen = lowest.load(); host < seen && !lowest.compare_exchange_weak(seen, host);) {
        }
        for (int seen = highest.load(); host > seen && !highest.compare_exchange_weak(seen, host);) {
        }
        return std::nullopt;
    });
    EXPECT_EQ(calls, 253);
    EXPECT_EQ(lowest, 2);
    EXPECT_EQ(highest, 254);
}

TEST(ManualTime, TheTimeFieldReadsHourAndMinute) {
    struct Case {
        const char* text;
        std::optional<std::pair<int, int>> time;
    };
    const Case cases[] = {
        {"7:5", std::pair{7, 5}},    {" 12 : 30 ", std::pair{12, 30}}, {"12:30:45", std::pair{12, 30}},
        {"00:00", std::pair{0, 0}},  {"23:59", std::pair{23, 59}},     {"+7:05", std::pair{7, 5}},
        {"", std::nullopt},          {"1230", std::nullopt},           {"12.30", std::nullopt},
        {"24:00", std::nullopt},     {"23:60", std::nullopt},          {"-1:30", std::nullopt},
        {"ab:cd", std::nullopt},     {":30", std::nullopt},            {"12:", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_hour_minute(c.text), c.time) << '"' << c.text << '"';
}

}  // namespace
