// The tropical-weather sync: biotope and place, the answer or the micro-climate, and the
// three scenes, on a recording outlet with a fake weather fetch.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "simulation/weather_sync.h"
#include "support/recording_outlet.h"
#include "util/random.h"

using namespace korvelt;
using namespace korvelt::testing;

namespace {

// Runs the weather worker directly with a chosen answer and records what it would do to the lamp.
// A snapshot supplies the profile name, places and step levels, and the fake fetch notes the place
// asked for and returns the answer, or none. The worker then logs, sleeps, fades and sends through
// the recording outlet, so a storm takes no real time and each pause can be checked. These places
// stand for a loaded template; a snapshot without them falls back to the built-in table.
const BiotopePlaces ALL_PLACES = {
    {"amazonas", {-3.119, -60.0217, "Manaus, Brazil"}},
    {"marine_coral", {-18.2871, 147.6992, "Great Barrier Reef"}},
    {"malawi_cichlid", {-11.6063, 34.2954, "Nkhata Bay, Malawi"}},
    {"tanganjika", {-4.8769, 29.6267, "Kigoma, Tanganyika"}},
    {"asia_blackwater", {-0.0022, 109.3414, "Kapuas Stream, Borneo"}},
    {"aquascaping", {35.0116, 135.7681, "Kyoto, Japan"}},
};

// Holds the record of one run. The tests use a new one for each run, so indexes such as the first
// fade or second log line refer to that run alone.
struct WeatherRun {
    RecordingOutlet out;
    std::vector<BiotopePlace> asked;
};

// One run with the answer the fake service gives (none: no usable answer).
void run(WeatherRun& r, const WeatherSnapshot& snapshot, std::optional<net::CurrentWeather> answer) {
    _weather_worker(r.out, snapshot, [&](const BiotopePlace& place) {
        r.asked.push_back(place);
        return answer;
    });
}

// Text and level must both match on the same line, while its position in the log does not matter.
bool logged(const RecordingOutlet& out, const std::string& message, const std::string& level) {
    return std::any_of(out.lines.begin(), out.lines.end(),
                       [&](const auto& l) { return l.message == message && l.level == level; });
}

TEST(WeatherSync, TheProfileNameChoosesTheBiotopeAndItsPlace) {
    struct Case {
        std::optional<std::string> name;
        bool with_places;
        std::string place;
    };
    const Case cases[] = {
        {"Marine Riff am Malawi", true, "Great Barrier Reef"},  // the first keyword in table order
        {"Malawi Abend", true, "Nkhata Bay, Malawi"},
        {"Aquascape Morgen", true, "Kyoto, Japan"},
        {"marine reef", true, "Manaus, Brazil"},  // case-sensitive
        {"Modus 1", true, "Manaus, Brazil"},
        {std::nullopt, true, "Manaus, Brazil"},
        {"Marine", false, "Manaus, Brazil"},  // before any template: the built-in table
    };
    for (const Case& c : cases) {
        WeatherRun r;
        WeatherSnapshot snapshot;
        snapshot.profile_name = c.name;
        if (c.with_places) snapshot.places = ALL_PLACES;
        // The clear-sky answer keeps the run short, since only the place matters here.
        run(r, snapshot, net::CurrentWeather{0, 0});
        ASSERT_EQ(r.asked.size(), 1u);
        EXPECT_EQ(r.asked[0].name, c.place) << c.name.value_or("(none)");
        EXPECT_EQ(r.out.lines.at(0).message, "📡 Requesting real-time satellite data for " + c.place + "...");
    }
    WeatherRun r;
    // The empty snapshot has neither name nor places, so these coordinates come from the built-in
    // default.
    run(r, {}, net::CurrentWeather{0, 0});
    EXPECT_DOUBLE_EQ(r.asked[0].lat, -3.119);
    EXPECT_DOUBLE_EQ(r.asked[0].lon, -60.0217);
}

TEST(WeatherSync, CloudCoverAndCodeChooseTheScene) {
    // The snapshots here hold no step levels, so the peak is its minimum of 50 on all channels.
    const std::vector<double> fifty(5, 50);
    struct Case {
        int cover, code;
        std::string scene_line;  // empty: the storm
        std::vector<double> levels;
        double seconds;
    };
    // Clear sky reaches up to 25 percent cover. Above that the light loses 0.4 of the cover, and
    // results are cut, not rounded: 26 percent gives 0.896, shown as 89%, and a level of 44.8
    // becomes 44. At 85 percent the factor lies just below 0.66 in floating point, hence 65% and
    // 32.
    const Case cases[] = {
        {0, 0, "☀️ Clear tropical sun over Manaus, Brazil. Applying peak spectrum.", fifty, 5.0},
        {25, 3, "☀️ Clear tropical sun over Manaus, Brazil. Applying peak spectrum.", fifty, 5.0},
        {26, 3, "☁️ Cloud coverage shading applied: 89% light intensity in Manaus, Brazil.",
         std::vector<double>(5, 44), 6.0},
        {85, 2, "☁️ Cloud coverage shading applied: 65% light intensity in Manaus, Brazil.",
         std::vector<double>(5, 32), 6.0},
        {100, 3, "☁️ Cloud coverage shading applied: 60% light intensity in Manaus, Brazil.",
         std::vector<double>(5, 30), 6.0},
        {0, 96, "", {12, 0, 0, 0, 20}, 2.0},  // a storm at any cover
    };
    for (const Case& c : cases) {
        WeatherRun r;
        run(r, {}, net::CurrentWeather{c.cover, c.code});
        EXPECT_TRUE(logged(r.out,
                           "🌦️ Manaus, Brazil Cloud Coverage: " + std::to_string(c.cover) +
                               "% | WMO-Code: " + std::to_string(c.code),
                           "ok"));
        if (!c.scene_line.empty()) {
            EXPECT_TRUE(logged(r.out, c.scene_line, "info")) << c.cover;
        }
        EXPECT_FALSE(logged(r.out, "🌦️ Station busy. Simulating real-time micro-climate for Manaus, Brazil...", "info"));
        ASSERT_FALSE(r.out.fades.empty());
        // For the storm row this is the dimming fade. The return to full light is a second fade,
        // checked in the storm test.
        EXPECT_EQ(RecordingOutlet::levels_of(r.out.fades[0]), c.levels) << c.cover;
        EXPECT_DOUBLE_EQ(r.out.fades[0].seconds, c.seconds);
        EXPECT_EQ(r.out.fades[0].targets[0].first, "Channel 1");
        EXPECT_EQ(r.out.fades[0].targets[4].first, "Channel 5");
    }
}

TEST(WeatherSync, TheScenesPeakIsEachChannelsHighestLevelButAtLeastFifty) {
    WeatherSnapshot snapshot;
    // The first two channels take 70 and 90 from different steps, and the others stay below 50 and
    // are raised to it. Had the four-level step counted, the first four would be 100.
    snapshot.step_levels = {{10, 90, 0, 20, 30}, {70, 5, 0, 0, 0, 100}, {100, 100, 100, 100}};
    WeatherRun r;
    run(r, snapshot, net::CurrentWeather{0, 0});
    EXPECT_EQ(RecordingOutlet::levels_of(r.out.fades.at(0)), (std::vector<double>{70, 90, 50, 50, 50}))
        << "four levels are skipped, a sixth ignored";
}

TEST(WeatherSync, WithoutAnAnswerTheMicroClimateDecides) {
    // Cover and code are drawn at random, so many seeds are tried to test the limits on more than
    // one lucky draw.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        seed_random(seed);
        WeatherRun r;
        run(r, {}, std::nullopt);
        ASSERT_GE(r.out.lines.size(), 3u);
        EXPECT_EQ(r.out.lines[1].message, "🌦️ Station busy. Simulating real-time micro-climate for Manaus, Brazil...");
        // The start values lie outside the accepted ranges, so a value that was never read cannot
        // pass for a drawn one.
        int cover = -1, code = -1;
        ASSERT_EQ(std::sscanf(r.out.lines[2].message.c_str(), "🌦️ Manaus, Brazil Cloud Coverage: %d%% | WMO-Code: %d",
                              &cover, &code),
                  2);
        EXPECT_GE(cover, 10);
        EXPECT_LE(cover, 85);
        EXPECT_TRUE(code == 0 || code == 95) << code;
    }
}

TEST(WeatherSync, TheStormFlashesBetweenItsTwoFades) {
    // The link decides whether strikes are sent. The storm's log line, its two fades and the long
    // pauses must be the same either way.
    for (bool linked : {true, false}) {
        seed_random(7);
        WeatherRun r;
        r.out.linked = linked;
        run(r, {}, net::CurrentWeather{40, 95});
        EXPECT_TRUE(logged(r.out, "⛈️ Warning: Thunderstorm active in Manaus, Brazil! Starting Plasma Sequence...",
                           "warn"));
        ASSERT_EQ(r.out.fades.size(), 2u);
        EXPECT_DOUBLE_EQ(r.out.fades[0].seconds, 2.0);
        EXPECT_EQ(RecordingOutlet::levels_of(r.out.fades[1]), std::vector<double>(5, 50));
        EXPECT_DOUBLE_EQ(r.out.fades[1].seconds, 3.0);
        EXPECT_EQ(r.out.events.back(), "fade") << "the run ends once its last fade has started";
        ASSERT_FALSE(r.out.sleeps.empty());
        // The worker waits for the dimming to finish before the first strike, so the fade and the
        // flashes do not overlap.
        EXPECT_DOUBLE_EQ(r.out.sleeps[0], 2.0) << "the dim fade's length";

        const Json flash = Json::array({100, 10, 10, 20, 100});
        const Json background = Json::array({12, 0, 0, 0, 20});
        const Json second = Json::array({100, 0, 0, 10, 100});
        const auto strikes = std::count(r.out.sends.begin(), r.out.sends.end(), flash);
        size_t long_pauses = 0;
        for (size_t i = 1; i < r.out.sleeps.size(); ++i) {
            const double s = r.out.sleeps[i];
            // The two ranges do not overlap, so length alone tells a pause between strikes from
            // the short waits inside one. The long ones therefore count the strikes, four to nine
            // of them.
            if (s >= 0.4 && s <= 2.2)
                ++long_pauses;
            else
                EXPECT_TRUE(s >= 0.015 && s <= 0.065) << s;
        }
        EXPECT_GE(long_pauses, 4u);
        EXPECT_LE(long_pauses, 9u);
        if (!linked) {
            EXPECT_TRUE(r.out.sends.empty());
            EXPECT_EQ(r.out.sleeps.size(), 1 + long_pauses) << "the pauses stay without a link";
            continue;
        }
        // Each strike sends the main flash once. The weaker second flash is not counted, as it
        // belongs to the same strike.
        EXPECT_EQ(static_cast<size_t>(strikes), long_pauses);
        for (size_t i = 0; i < r.out.sends.size(); ++i) {
            const Json& s = r.out.sends[i];
            EXPECT_TRUE(s == flash || s == background || s == second) << s;
            if (s == flash || s == second) {
                // The checked access throws if a flash is the last thing sent, so the sequence
                // must also end on the dim background.
                EXPECT_EQ(r.out.sends.at(i + 1), background) << "each flash falls back";
            }
        }
    }
}

TEST(WeatherSync, AFailureFromTheCoverageLineOnIsLoggedCutToFortyCharacters) {
    WeatherRun r;
    // Thrown when a fade starts, which is after the coverage line has been logged.
    r.out.on_fade = [] { throw std::runtime_error("Ünicode löst die Lampe aus: ⚡⚡⚡ und danach noch sehr viel mehr Text"); };
    run(r, {}, net::CurrentWeather{0, 0});
    ASSERT_FALSE(r.out.lines.empty());
    // The kept part has 40 characters but 48 bytes, since the umlauts take two bytes and each
    // lightning sign three. A cut at 40 bytes would end earlier and could split a character.
    EXPECT_EQ(r.out.lines.back().message, "❌ Weather Process Error: Ünicode löst die Lampe aus: ⚡⚡⚡ und dana");
    EXPECT_EQ(r.out.lines.back().level, "err");
}

}  // namespace
