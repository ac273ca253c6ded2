// The main window's display components on their own: the status ring's items and state, the
// toolbar read-outs, the light-mix preview and the slot push menu.

#include "support/dialog_driver.h"  // first: gtest before X11

#include <cmath>
#include <memory>
#include <thread>

#include "mainwindow/dashboard.h"
#include "mainwindow/glow_indicator.h"
#include "mainwindow/info_widgets.h"
#include "mainwindow/light_preview.h"
#include "mainwindow/ring_paint.h"
#include "mainwindow/slot_push_menu.h"
#include "mainwindow/toolbar_logo.h"
#include "support/tk_fixture.h"
#include "tk/interp.h"
#include "ui/frame.h"
#include "ui/screen_probe.h"

using namespace korvelt;
using namespace korvelt::testing;
namespace fs = std::filesystem;

namespace {

// Builds the display components one at a time under a bare test window and checks them through
// what Tk and the X server report: item options, label texts and window pixels. The components run
// on timers, so the tests either pump the event loop until a condition holds or call the update
// step directly. Inputs such as levels, speed and project are captured by reference or shared
// pointer, so changing them after construction is how a test drives the next update. Callbacks
// count their calls, which shows when an update has run and that none follows a close.
constexpr double PI = 3.14159265358979323846;

// The widgets are built under `top`, the window the base fixture provides, and texts are read back
// from the widget itself instead of from the component's fields.
class Displays : public TkTest {
protected:
    ui::Widget host() const { return ui::Widget(top); }
    static std::string text_of(const ui::Widget& w) { return w.cget("text").str(); }
};

TEST_F(Displays, TheRingShowsThePaintedFrameOfItsFieldsAndTicksFromTheStart) {
    std::optional<std::string> speed = "x256";
    CyberGlowIndicator ring(host(), 75, [&] { return speed; });
    // Integer halving: 75 / 2 = 37.
    EXPECT_EQ(ring.geometry.center, 37);
    // The phases have already moved when the constructor returns, so the first tick does not wait
    // for the timer. The light's angle stays at 0 because it moves only in simulation.
    EXPECT_NEAR(ring.phases.pulse_val, 0.04, 1e-12);
    EXPECT_NEAR(ring.phases.ring_offset, 0.005, 1e-12);
    EXPECT_EQ(ring.phases.angle_offset, 0.0);
    EXPECT_EQ(ring.status_text, "READY");

    // The window shows exactly the frame of the fields (the ring ticks on while it is read),
    // also after it was covered.
    tk::call({"pack", ring.canvas});
    tk::call({"update"});
    // The ring may tick between the moment its pixels are read and the moment the expected frame
    // is painted from its phases, so a single mismatch proves nothing. The comparison is repeated
    // up to 40 times, with 50 ms of event handling before each try, and one exact match is enough.
    const auto shows_its_fields = [&] {
        // Exposures answered; a loaded X server may take a while.
        for (int attempt = 0; attempt < 40; ++attempt) {
            // A condition that is never true turns the wait into a plain 50 ms run of the event
            // loop.
            tk::pump_until([] { return false; }, std::chrono::milliseconds(50));
            const std::vector<std::uint8_t> shown = window_pixels(ring.canvas).rgba;
            ui::raster::Pixels expected;
            paint_ring_frame(ring_frame(ring.geometry, ring.phases, false, false), 75, ui::Rgb{0x14, 0x14, 0x26},
                             expected);
            if (shown == expected.rgba) return true;
        }
        return false;
    };
    EXPECT_TRUE(shows_its_fields());
    ui::Toplevel cover(host(), {{"fg_color", "#ffffff"}});
    // The cover is laid over the ring's own screen position, so destroying it exposes the ring
    // again and its window has to be repainted.
    tk::call({"wm", "geometry", cover.path(), "200x200+" + tk::call({"winfo", "rootx", ring.canvas}) + "+" +
                                                  tk::call({"winfo", "rooty", ring.canvas})});
    tk::pump_until([] { return false; }, std::chrono::milliseconds(100));
    cover.destroy();
    EXPECT_TRUE(shows_its_fields());

    // Simulating: the light moves by the speed selection each tick, and the animation runs on.
    ring.set_simulation_mode(true);
    const double before = ring.phases.angle_offset;
    pump(200);
    // At x256 one tick turns the light by 0.306, so dividing the distance by 0.306 gives the
    // number of ticks.
    const double ticks = (ring.phases.angle_offset - before) / 0.306;
    EXPECT_GT(ticks, 3.0);
    // A whole number of ticks shows that the angle moved in steps of exactly that size, however
    // many the machine managed in 200 ms.
    EXPECT_NEAR(ticks, std::round(ticks), 1e-9);
    ring.set_simulation_mode(false);
    EXPECT_EQ(ring.phases.angle_offset, 0.0);
}

// A frame drawn the canvas's own way, 64 ovals and 50 lines on a canvas of its own, as
// the X server shows it.
ui::raster::Pixels canvas_drawn(const ui::Widget& parent, const RingFrame& frame, int size) {
    // No border and no highlight ring, so the window's pixels are exactly the size x size drawing
    // area and can be compared by coordinate.
    const std::string canvas = parent.child_path("canvas_ring");
    tk::call({"canvas", canvas, "-width", size, "-height", size, "-background", "#141426", "-highlightthickness", 0,
              "-borderwidth", 0});
    tk::call({"pack", canvas});
    // Canvas items stack in the order of creation, so the segments made after the dots lie on top
    // of them; the painted frame has to agree with that order.
    for (const RingDot& d : frame.dots)
        tk::call({canvas, "create", "oval", d.x1, d.y1, d.x2, d.y2, "-fill", d.fill, "-outline", ""});
    for (const RingSegment& s : frame.segments)
        tk::call({canvas, "create", "line", s.x1, s.y1, s.x2, s.y2, "-fill", s.fill, "-width", s.width, "-capstyle",
                  "round", "-joinstyle", "round"});
    // The items reach the screen only once the event loop has redrawn the canvas, so the pixels
    // are read after a short run of it.
    tk::pump_until([] { return false; }, std::chrono::milliseconds(50));
    ui::raster::Pixels pixels = window_pixels(canvas);
    // The pixels are already copied out. Removing the canvas leaves the parent empty for the next
    // case.
    tk::call({"destroy", canvas});
    return pixels;
}

// Counts the positions whose three colour bytes differ and ignores alpha. It walks the size of
// `a`, so `b` must be at least as large; the caller asserts the size of the drawn frame first.
size_t differing_pixels(const ui::raster::Pixels& a, const ui::raster::Pixels& b) {
    size_t n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) n += !std::equal(a.at(x, y), a.at(x, y) + 3, b.at(x, y));
    return n;
}

TEST_F(Displays, APaintedRingFrameIsTheCanvasFramePixelForPixel) {
    const RingGeometry geometry = ring_geometry(75);
    struct Case {
        RingPhases phases;
        bool active, simulating;
    };
    // The cases cover the idle, busy and simulating looks, with phases at zero, at odd fractions
    // and, once, below zero.
    const Case cases[] = {
        {{0.0, 0.0, 0.0}, false, false},
        {{0.0, 1.7, 2.2}, false, false},
        {{1.3, -4.0, 5.5}, true, false},
        {{2.9, 0.6, 1.1}, false, true},
        {{5.1, 3.3, 4.0}, false, true},
    };
    for (const Case& c : cases) {
        const RingFrame frame = ring_frame(geometry, c.phases, c.active, c.simulating);
        ui::raster::Pixels painted;
        paint_ring_frame(frame, 75, ui::Rgb{0x14, 0x14, 0x26}, painted);
        const ui::raster::Pixels drawn = canvas_drawn(host(), frame, 75);
        ASSERT_EQ(drawn.width, 75);
        ASSERT_EQ(drawn.height, 75);
        // A coordinate exactly on a half pixel is the one place the canvas itself varies: it
        // rounds it by where its redraw region starts.
        EXPECT_LE(differing_pixels(painted, drawn), 2u) << c.active << c.simulating;
    }
}

TEST_F(Displays, TheLatestStatusWinsAndWorkersReachTheRingInOrder) {
    CyberGlowIndicator ring(host());
    ring.update_status("uploading", true);
    // The text is shown in capitals whatever case the caller used.
    EXPECT_EQ(ring.status_text, "UPLOADING");
    EXPECT_TRUE(ring.is_active);
    // Without the active flag the ring falls back to READY and drops the text it was given. The
    // flag decides and not the word, as the next call shows: READY with the flag set still counts
    // as busy.
    ring.update_status("Uploading");
    EXPECT_EQ(ring.status_text, "READY");
    EXPECT_FALSE(ring.is_active);
    ring.update_status("READY", true);
    EXPECT_TRUE(ring.is_active);

    // Busy while simulating keeps the busy look; switching simulation off still resets the light.
    ring.set_simulation_mode(true);
    // Set by hand so that the reset is visible even though no tick has run.
    ring.phases.angle_offset = 2.0;
    ring.set_simulation_mode(false);
    EXPECT_EQ(ring.phases.angle_offset, 0.0);
    EXPECT_TRUE(ring.is_active);

    // An upload starts, a deletion starts, the upload ends: idle although the deletion runs.
    std::vector<std::string> seen;
    // The closures capture locals by reference. That holds because the test does not leave this
    // scope before the last posted one has run.
    std::thread worker([&] {
        tk::post([&] { ring.update_status("UPLOADING", true); });
        tk::post([&] { ring.update_status("SAVING", true); });
        // Posted last, so once `seen` has an entry the two updates before it have run as well. It
        // is filled on the GUI thread, where the test also reads it, and needs no lock.
        tk::post([&] {
            ring.update_status("READY", false);
            seen.push_back(tk::on_gui_thread() ? "gui" : "worker");
        });
    });
    // The worker can finish before the event loop runs, because posting does not wait for the GUI
    // thread to take the closure.
    worker.join();
    pump_until([&] { return !seen.empty(); });
    EXPECT_EQ(seen, std::vector<std::string>{"gui"});
    EXPECT_EQ(ring.status_text, "READY");
    EXPECT_FALSE(ring.is_active);
}

TEST_F(Displays, ReadOutsShowTheirInitialRowsAndRewriteThemByKind) {
    AquaristikLeftWidget left(host());
    AquaristikRightWidget right(host());
    EXPECT_EQ(text_of(left.lbl_sun_text), "Phase: RAMP UP (Dawn)");
    EXPECT_EQ(text_of(left.lbl_time_text), "Next : MIDDAY HIGH (11:15)");
    EXPECT_EQ(text_of(left.lbl_par_text), "PAR  : 280 µmol/m²s");
    EXPECT_EQ(text_of(right.lbl_temp_text), "Controller: 38°C");
    EXPECT_EQ(text_of(right.lbl_wifi_text), "Wi-Fi : -54 dBm");
    EXPECT_EQ(text_of(right.lbl_load_text), "LED Load: 0 %");
    EXPECT_EQ(text_of(left.icons[0]), "☀️");
    EXPECT_EQ(text_of(right.icons[0]), "🌡️");

    right.update_hardware(38.0, -54, 0.0);
    EXPECT_EQ(text_of(right.lbl_temp_text), "Controller: 38.0°C");
    EXPECT_EQ(text_of(right.lbl_wifi_text), "Wi-Fi : -54 dBm");
    // The first update also replaces the row's prefix: LED Load becomes realLoad, with the value
    // written by its number kind, 0.0 here and 35 below.
    EXPECT_EQ(text_of(right.lbl_load_text), "realLoad : 0.0 %");
    right.update_hardware(38.0, -54, 35);
    EXPECT_EQ(text_of(right.lbl_load_text), "realLoad : 35 %");
    left.update_data("MIDDAY HIGH", "NEXT STEP (14:30)", 560);
    EXPECT_EQ(text_of(left.lbl_sun_text), "Phase: MIDDAY HIGH");
    EXPECT_EQ(text_of(left.lbl_time_text), "Next : NEXT STEP (14:30)");
    EXPECT_EQ(text_of(left.lbl_par_text), "PAR  : 560 µmol/m²s");
    // Brackets, a dollar sign and a lone brace are special to Tcl. They have to arrive in the
    // label as typed, neither evaluated nor breaking the command.
    left.update_data("[exec touch x]", "$HOME {", 280.0);
    EXPECT_EQ(text_of(left.lbl_sun_text), "Phase: [exec touch x]");
    EXPECT_EQ(text_of(left.lbl_par_text), "PAR  : 280.0 µmol/m²s");

    // A source of texts gives the prefixes, asked with the key alone, at build and every update.
    std::vector<std::string> asked;
    AquaristikRightWidget translated(host(), [&](const std::string& key) {
        asked.push_back(key);
        return key == "lbl_widget_load" ? std::string("Last: ") : std::string("· ");
    });
    EXPECT_EQ(text_of(translated.lbl_load_text), "Last: 0 %");
    translated.update_hardware(38.0, -54, 30.2);
    EXPECT_EQ(text_of(translated.lbl_load_text), "Last: 30.2 %");
    // Three rows ask for their prefix at build and again in the one update: 3 + 3 = 6.
    EXPECT_EQ(asked.size(), 6u);
}

// Replaces both channel lists of a default project, which lets a test hand over fewer entries than
// the five tiles.
std::shared_ptr<Project> project_with(std::vector<std::string> names, std::vector<std::string> colors) {
    auto p = std::make_shared<Project>();
    p->ch_names = std::move(names);
    p->ch_colors = std::move(colors);
    return p;
}

TEST_F(Displays, APreviewMixesTheLevelsAndItsTilesTwentyTimesASecond) {
    auto project = std::make_shared<Project>();
    // Read through the lambda's reference, so assigning to it later changes what the next tick
    // draws.
    ChannelPercents levels = {0, 0, 100, 0, 0};
    int calls = 0;
    LightPreviewWindow preview(host(), project, [&] {
        ++calls;
        return levels;
    });
    EXPECT_EQ(calls, 1);  // the first update runs in the constructor
    EXPECT_EQ(preview.window.title(), "👁 Light Preview – Live Mix");
    EXPECT_EQ(tk::call({"wm", "transient", preview.window.path()}), top);
    auto item = [&](int id, const char* option) { return tk::call({preview.light_canvas, "itemcget", id, option}); };
    EXPECT_EQ(item(preview.light_rect, "-fill"), "#ff4422");
    // The glare is the swatch with 80 added to each channel and capped at 255: ff stays ff, 44
    // becomes 94, 22 becomes 72.
    EXPECT_EQ(item(preview.light_glare, "-fill"), "#ff9472");
    EXPECT_EQ(item(preview.light_glare, "-stipple"), "gray50");
    EXPECT_EQ(item(preview.light_lbl, "-text"), "🌒 TWILIGHT PHASE");
    EXPECT_EQ(item(preview.light_lbl, "-fill"), "#ffffff");
    ASSERT_EQ(preview.ch_canvases.size(), 5u);
    const auto& tile = preview.ch_canvases[2];
    EXPECT_EQ(tk::call({tile.canvas, "itemcget", tile.rect, "-fill"}), "#ff4422");
    EXPECT_EQ(text_of(tile.pct), "100%");
    // The tile shows the first eight characters of the name, which here end in the blank.
    EXPECT_EQ(text_of(preview.ch_canvases[0].lbl), "Canal 1 ");

    levels = {100, 100, 100, 100, 100};
    project->ch_names[1] = "$HOME {";
    // The counter goes up before the levels are drawn, so one new call would not prove that the
    // drawing is done. By the second new call the update before it has finished with the new
    // levels.
    const int seen = calls;
    pump_until([&] { return calls >= seen + 2; });
    EXPECT_EQ(item(preview.light_rect, "-fill"), "#ffffff");
    EXPECT_EQ(item(preview.light_lbl, "-fill"), "#000000");
    EXPECT_EQ(text_of(preview.ch_canvases[1].lbl), "$HOME {");
    EXPECT_EQ(preview.ch_canvases[0].pct.cget("text_color").str(), "#00cc66");
}

TEST_F(Displays, AnUnreadableColourHoldsThePreviewUntilItIsMended) {
    auto project = std::make_shared<Project>();
    ChannelPercents levels = {10, 0, 0, 0, 0};
    LightPreviewWindow preview(host(), project, [&] { return levels; });
    auto fill = [&](int id) { return tk::call({preview.light_canvas, "itemcget", id, "-fill"}); };
    auto tile_fill = [&](size_t i) {
        return tk::call({preview.ch_canvases[i].canvas, "itemcget", preview.ch_canvases[i].rect, "-fill"});
    };
    // 10 % of #E8F4FF with fractions dropped: 232, 244 and 255 give 23, 24 and 25, which is 17, 18
    // and 19 in hex.
    EXPECT_EQ(fill(preview.light_rect), "#171819");

    // A lit channel with a short colour: nothing changes.
    project->ch_colors[0] = "#FFF";
    levels = {20, 0, 0, 0, 0};
    // Runs one update at once instead of waiting for the timer.
    preview._tick();
    EXPECT_EQ(fill(preview.light_rect), "#171819");
    // At level 0 the swatch follows, the tiles stop at the unreadable one.
    project->ch_colors[0] = "#E8F4FF";
    project->ch_colors[3] = "#FFF";
    levels = {20, 0, 50, 0, 0};
    preview._tick();
    // 20 % of channel 1 plus 50 % of channel 3: red 46.4 + 127.5 = 173.9, cut to 173 (ad); green
    // 48.8 + 34 = 82.8, cut to 82 (52); blue 51 + 17 = 68 (44). The unreadable fourth colour is
    // skipped by the mix because its level is 0.
    EXPECT_EQ(fill(preview.light_rect), "#ad5244");
    EXPECT_EQ(tile_fill(2), "#7f2211");
    // Still black from before: a tile reads its colour even at level 0, so the update ended here
    // after tile 2 had been drawn.
    EXPECT_EQ(tile_fill(3), "#000000");
    project->ch_colors[3] = "#00CC44";
    levels = {0, 0, 0, 40, 0};
    preview._tick();
    // Once the colour is readable the same tile recovers by itself: 40 % of 204 is 81.6, cut to 81
    // (51), and 40 % of 68 is 27.2, cut to 27 (1b).
    EXPECT_EQ(tile_fill(3), "#00511b");

    // Fewer levels than tiles, a failing level function: caught, and the loop goes on.
    levels = {0, 0};
    preview._tick();
    // The exception must not leave the update; if it did, it would end this test and no further
    // tick would be scheduled.
    preview.get_brightness = [] () -> ChannelPercents { throw std::runtime_error("no mode"); };
    preview._tick();
    EXPECT_TRUE(preview.running());
}

TEST_F(Displays, APreviewBuildsOverAShortProjectAndStopsForGoodWhenClosed) {
    // The project's lists may hold fewer than five entries: empty names, no colours to read.
    auto project = project_with({"K1"}, {"#FF0000"});
    ChannelPercents levels = {100, 0, 0, 0, 0};
    int calls = 0;
    // Held by pointer so that the object can be destroyed later than its window, in a step of its
    // own.
    auto preview = std::make_unique<LightPreviewWindow>(host(), project, [&] {
        ++calls;
        return levels;
    });
    EXPECT_EQ(text_of(preview->ch_canvases[0].lbl), "K1");
    EXPECT_EQ(text_of(preview->ch_canvases[4].lbl), "");
    EXPECT_EQ(tk::call({preview->light_canvas, "itemcget", preview->light_rect, "-fill"}), "#ff0000");

    // Shares the counter with the first window, which makes the updates of both visible in one
    // number.
    auto second = std::make_unique<LightPreviewWindow>(host(), std::make_shared<Project>(), [&] {
        ++calls;
        return levels;
    });
    // Closed with an update pending: the pending one never reaches the gone widgets.
    pump_until([&] { return tk::call({"winfo", "ismapped", preview->window.path()}) == "1"; });
    // Closes the way a window manager does, so the window's own close handler runs and not just a
    // destroy.
    send_wm_delete(preview->window);
    pump_until([&] { return !preview->window.winfo_exists(); });
    EXPECT_FALSE(preview->running());
    const int after_close = calls;
    pump(200);
    // Only the second window still updates, about every 50 ms.
    EXPECT_GE(calls - after_close, 2);
    // 200 ms at 50 ms per update is about 4 calls. Two windows still running would make about 8,
    // so the upper bound is what shows that the first has stopped.
    EXPECT_LE(calls - after_close, 5);
    preview.reset();
    second->_close();
    const int closed = calls;
    pump(120);
    // 120 ms covers two periods, so a timer left behind would have counted by now.
    EXPECT_EQ(calls, closed);
}

TEST_F(Displays, ThePushMenuListsTheSlotsAndPushesTheChosenOne) {
    std::vector<ModePtr> modes;
    for (const char* name : {"Reef", "[exec touch x]", "Plants"}) modes.push_back(std::make_shared<Mode>(name));
    std::vector<std::pair<size_t, ModePtr>> pushed;
    const std::string menu = show_slot_push_menu(modes, 40, 40, [&](size_t i, const ModePtr& m) {
        pushed.emplace_back(i, m);
    });
    // Tk numbers menu entries from 0, so 2 means exactly three entries, with no separator or
    // tear-off line among them.
    EXPECT_EQ(tk::call({menu, "index", "end"}), "2");
    EXPECT_EQ(tk::call({menu, "entrycget", 1, "-label"}), "Push isolated Slot 2 ([exec touch x])");
    EXPECT_EQ(tk::call({menu, "cget", "-activebackground"}), "#00CC66");
    EXPECT_EQ(tk::call({"winfo", "ismapped", menu}), "1");
    tk::call({menu, "invoke", 2});
    ASSERT_EQ(pushed.size(), 1u);
    EXPECT_EQ(pushed[0].first, 2u);
    // The callback gets the very mode object from the list, not a copy, so pushing works on its
    // current state.
    EXPECT_EQ(pushed[0].second, modes[2]);

    // Built anew: a renamed slot shows, and no slots still gives a posted, empty menu.
    modes[0]->name = "Reef 2";
    // The menu keeps its widget path when it is rebuilt, which is why the path from the first call
    // still reads the new entries.
    show_slot_push_menu(modes, 40, 40, [](size_t, const ModePtr&) {});
    EXPECT_EQ(tk::call({menu, "entrycget", 0, "-label"}), "Push isolated Slot 1 (Reef 2)");
    show_slot_push_menu({}, 40, 40, [](size_t, const ModePtr&) {});
    EXPECT_EQ(tk::call({menu, "index", "end"}), "none");
    pump(30);
    EXPECT_EQ(tk::call({"winfo", "ismapped", menu}), "1");
    // Moving the pointer out is what takes the menu down.
    tk::call({"event", "generate", menu, "<Leave>"});
    pump(30);
    EXPECT_EQ(tk::call({"winfo", "ismapped", menu}), "0");
}

TEST_F(Displays, AMissingOrUnreadableLogoLeavesTheToolbarWithoutOne) {
    ScratchDir dir;
    ::testing::internal::CaptureStdout();
    // A missing file is reported on standard output and comes back as an empty result instead of
    // an exception, so the toolbar can still be built.
    ToolbarLogo none = make_toolbar_logo(host(), dir / "korv_logo_org.png");
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("[System] Toolbar-Logo nicht gefunden auf Pfad: " +
                                                            (dir / "korv_logo_org.png").string()),
              std::string::npos);
    EXPECT_TRUE(none.label.is_null());
    EXPECT_TRUE(none.image.empty());

    // This file exists but cannot be decoded, which takes the other message and ends in the same
    // empty label.
    write_file(dir / "bad.png", "not a picture");
    ::testing::internal::CaptureStdout();
    ToolbarLogo bad = make_toolbar_logo(host(), dir / "bad.png");
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("[System] Toolbar-Logo Fehler: "), std::string::npos);
    EXPECT_TRUE(bad.label.is_null());

    ToolbarLogo logo = make_toolbar_logo(host(), fs::path(KORVELT_PROGRAM_DIR) / "korv_logo_org.png");
    ASSERT_FALSE(logo.label.is_null());
    EXPECT_EQ(logo.image.width(), 74);
    EXPECT_EQ(logo.image.height(), 74);
    EXPECT_EQ(logo.label.cget("cursor").str(), "hand2");
}

TEST_F(Displays, OnlyAListOfFiveProgressBarsIsTakenForTheMonitor) {
    auto bars = [&](int n) {
        std::vector<ui::Widget> out;
        for (int i = 0; i < n; ++i) out.push_back(ui::ProgressBar(host()));
        return out;
    };
    std::vector<ui::Widget> labels;
    for (int i = 0; i < 5; ++i) labels.push_back(ui::Label(host()));
    // Neither list qualifies: one holds bars but four of them, the other holds five widgets that
    // are labels.
    EXPECT_EQ(find_dashboard_bars({{"b_four", bars(4)}, {"a_labels", labels}}, "VantorApp::"), "Nicht gefunden");
    // With two matching lists a single name is reported, m_bars, although z_bars is listed first.
    EXPECT_EQ(find_dashboard_bars({{"z_bars", bars(5)}, {"m_bars", bars(5)}, {"a_labels", labels}}, "VantorApp::"),
              "VantorApp::m_bars");
}

}  // namespace
