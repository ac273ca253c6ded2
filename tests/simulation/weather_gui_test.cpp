// The live-weather button and the care engine's timer on the real main window, against the
// fake controller and the fake weather service.

#include "support/dialog_driver.h"  // first: gtest before X11

#include <filesystem>

#include "app/vantor_app.h"
#include "sidebars/mode_sidebar.h"
#include "sidebars/right_sidebar.h"
#include "simulation/verdigo_engine.h"
#include "support/fake_controller.h"
#include "support/fake_weather.h"
#include "support/studio_test.h"
#include "support/test_studio.h"
#include "tk/events.h"
#include "util/process.h"
#include "util/random.h"

using namespace korvelt;
using namespace korvelt::testing;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

// Runs live weather and the care timer through the real window, with fake services answering in
// place of the network. A click starts the weather request, and the tests pump the Tk loop while
// the reply, the fades and the strikes take their course. Results are read from three sides: the
// new log lines, the requests the services recorded and, for a failing care tick, standard output.
class WeatherOnTheWindow : public StudioTest {
protected:
    FakeWeather weather;
};

TEST_F(WeatherOnTheWindow, AStormFromTheServicePlaysOnTheControllerWhileTheWindowAnswers) {
    weather.command("current 80 95");
    // The delayed reply leaves time to measure the click and a timer while the request is still
    // open. It has to outlast both checks, or the coverage line could appear too early.
    weather.command("hold 800");
    seed_random(11);

    const auto clicked = Clock::now();
    press(app->right_sidebar->btn_weather_sync);
    EXPECT_LT(Clock::now() - clicked, 250ms) << "the click returns at once";

    // While the service holds its reply the window keeps answering.
    bool ran = false;
    const auto armed = Clock::now();
    // This timer fires only if the event loop keeps running, so it shows that the request is not
    // blocking the window.
    tk::after(50, [&] { ran = true; });
    ASSERT_TRUE(tk::pump_until([&] { return ran; }, 1s));
    EXPECT_LT(Clock::now() - armed, 300ms);
    EXPECT_EQ(count_in_new_log("Cloud Coverage"), 0u) << "the request is still held";

    const std::string done = "✓ Transition complete. New light profile applied.";
    // The line appears twice, after the dimming fade and after the return to full light. The long
    // limit leaves room for the strikes and their random pauses between the two.
    ASSERT_TRUE(tk::pump_until([&] { return count_in_new_log(done) == 2; }, 40s)) << new_log();
    const std::string log = new_log();
    size_t at = 0;
    for (const std::string& line : std::vector<std::string>{
             "📡 Requesting real-time satellite data for Manaus, Brazil...",
          "🌦️ Manaus, Brazil Cloud Coverage: 80% | WMO-Code: 95",
          "⛈️ Warning: Thunderstorm active in Manaus, Brazil! Starting Plasma Sequence...",
          "🌓 Initiating smooth profile transition over 2.0s...", done,
          "🌓 Initiating smooth profile transition over 3.0s...", done}) {
        const size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << log;
        // Searching on from the end of each hit enforces the order and makes the repeated
        // completion line match two separate entries.
        at = found + line.size();
    }
    EXPECT_EQ(weather.requests().size(), 1u);

    std::vector<std::string> bodies;
    for (const auto& r : fake->requests("/api/live_control")) bodies.push_back(r.body);
    EXPECT_NE(std::find(bodies.begin(), bodies.end(), R"({"channels": [100, 10, 10, 20, 100]})"), bodies.end());
    EXPECT_NE(std::find(bodies.begin(), bodies.end(), R"({"channels": [12, 0, 0, 0, 20]})"), bodies.end());
    // The fades of 2.0 and 3.0 seconds send 20 steps a second, 40 and 60 in all, so they account
    // for 100 requests before any strike.
    EXPECT_GE(bodies.size(), 100u) << "two fades of 40 and 60 steps and the strikes";

    // The log scrolled to the storm's lines, for a look at their emoji.
    const std::string storm_line = tk::call({app->sidebar->log_box.text_path(), "search", "-backwards", "📡", "end"});
    tk::call({app->sidebar->log_box.text_path(), "yview", storm_line});
    // The scrolled text must be drawn before the screen is captured.
    tk::call({"update"});
    const auto shot = std::filesystem::path(KORVELT_BINARY_DIR) / "weather_storm.png";
    EXPECT_EQ(run_process({"import", "-window", "root", shot.string()}).exit_code, 0);
}

TEST_F(WeatherOnTheWindow, AFailingCareTickPrintsOneLineAndTheNextTickComes) {
    VerdigoEngine& engine = *app->verdigo;
    engine.enabled = true;
    engine.modules.moon_cycle = true;
    int calls = 0;
    engine.today = [&]() -> CalendarDate {
        // Only the first call throws, and it throws an int, which a handler for std::exception
        // would miss. The timer has to survive this for the second tick to set the factor.
        if (calls++ == 0) throw 42;  // not even a standard exception
        return {2024, 1, 26};
    };
    ::testing::internal::CaptureStdout();
    // The factor stays empty after the failed tick, so a value here proves that a later tick ran.
    ASSERT_TRUE(tk::pump_until([&] { return engine.runtime_adjustments.moon_factor.has_value(); }, 3s));
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(engine.runtime_adjustments.moon_factor, 0.15);
    size_t errors = 0;
    for (size_t at = out.find("Verdigo ERROR:"); at != std::string::npos; at = out.find("Verdigo ERROR:", at + 1))
        ++errors;
    EXPECT_EQ(errors, 1u) << out;
    EXPECT_EQ(new_log().find("Verdigo ERROR"), std::string::npos) << "nothing in the log view";
}

}  // namespace
