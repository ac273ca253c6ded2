/*
 * Builds the right control panel and paints the state of its switches. The constructor makes the
 * outer frame and runs _build_pro_ui, which fills grid rows 0 to 2 itself and leaves row 3, rows 9
 * and 10, and rows 11 and 12 to three further builders. Presses go either to the RightSidebarHost
 * or to the panel's own care toggles. The show_ methods repaint a button for the state they are
 * given and neither read nor write the matching flag, so a caller has to keep the two in step.
 * Button commands capture `this`, so the panel must outlive its buttons and stay at one address.
 */
#include "sidebars/right_sidebar.h"

#include "sidebars/care_switches.h"
#include "ui/font.h"

namespace korvelt {

namespace {

const ui::Font bold10("Consolas", 10, "bold");
const ui::Font plain10("Consolas", 10);

// One template button as data. The pointer to member says which public field receives the finished
// button, so build_template_box can make all of them in one loop and other code can still reach
// each by name.
struct TemplateButton {
    ui::Button RightProControlSidebar::*button;
    const char* text;
    const char* hover_fill;
    const char* colour;  // border and text
    const char* key;
    const char* tooltip_key;
};
// The order here is the order on screen, top to bottom. A new row needs its own ui::Button field
// in the class, and its key must be one the host knows, since both clicks pass it on unchanged.
const TemplateButton TEMPLATE_BUTTONS[] = {
    {&RightProControlSidebar::btn_amazonas, "🌿 Amazonas Wildnis", "#111F15", "#00CC66", "amazonas", "tt_amazonas"},
    {&RightProControlSidebar::btn_marine, "🪸 Marine Coral Reef", "#111A25", "#3399FF", "marine_coral", "tt_marine"},
    {&RightProControlSidebar::btn_malawi, "🐟 Malawi Cichlid Lakes", "#251A11", "#FFBB22", "malawi_cichlid",
     "tt_malawi"},
    {&RightProControlSidebar::btn_tanganjika, "🪨 Tanganjika Rock Biotop", "#1A1A1A", "#B0B0B0", "tanganjika",
     "tt_tanganjika"},
    {&RightProControlSidebar::btn_asia, "🪵 Asia Blackwater Stream", "#251511", "#FF8A65", "asia_blackwater",
     "tt_asia"},
    {&RightProControlSidebar::btn_scape, "🍀 High-Tech Aquascape", "#111F1B", "#1DE9B6", "aquascaping",
     "tt_aquascape"}};

ui::Label heading(const ui::Widget& master, const char* text, const char* colour) {
    return ui::Label(master, {{"text", text}, {"text_color", colour}, {"font", bold10}});
}

// Makes a transparent full-width row inside a box and packs it at once, so successive calls stack
// downwards. Callers then pack a caption to the left and a control to the right of the returned
// frame.
ui::Frame box_row(const ui::Frame& box, ui::Value pady) {
    ui::Frame row(box, {{"fg_color", "transparent"}});
    row.pack({{"fill", "x"}, {"padx", 10}, {"pady", std::move(pady)}});
    return row;
}

// A border widened to 2 while the pointer is over the button, beside its tooltip.
void bind_template_hover(ui::Button button, TooltipService& tooltips, std::function<std::string()> text) {
    ui::bind_border_hover(button);
    ui::bind_tooltip(button, tooltips, std::move(text));
}

}  // namespace

// The outer frame is created but not placed, so the owner of `master` has to lay it out. The host
// is kept by reference and must outlive the panel.
RightProControlSidebar::RightProControlSidebar(RightSidebarHost& owner, const ui::Widget& master) : app(owner) {
    frame = ui::Frame(master, {{"fg_color", "#141426"}, {"width", 270}, {"corner_radius", 0}});
    _build_pro_ui();
}

void RightProControlSidebar::_build_pro_ui() {
    frame.grid_columnconfigure(0, {{"weight", 1}});
    // Row 10 holds the template box and is the one row with weight, so it takes the spare height
    // and the bio block below is pushed to the bottom edge. The box itself sticks only east and
    // west and does not stretch with the row.
    frame.grid_rowconfigure(10, {{"weight", 1}});

    lbl_ai_header = heading(frame, "🤖 AI LIGHT ASSISTANT (PRO)", "#00FFCC");
    lbl_ai_header.grid({{"row", 0}, {"column", 0}, {"sticky", "w"}, {"padx", 15}, {"pady", {8, 0}}});
    btn_open_ai = ui::Button(frame, {{"text", "⚡ Launch AI Assistant"},
                                     {"fg_color", "#2E2E50"},
                                     {"text_color", "#00FFCC"},
                                     {"font", {"Consolas", 11, "bold"}},
                                     {"height", 28},
                                     {"command", [this] { app.open_ai_prompt_dialog(); }}});
    btn_open_ai.grid({{"row", 1}, {"column", 0}, {"sticky", "ew"}, {"padx", 15}, {"pady", 6}});

    acclim_frame = ui::Frame(frame, {{"fg_color", "#18182B"}, {"corner_radius", 6}});
    acclim_frame.grid({{"row", 2}, {"column", 0}, {"sticky", "ew"}, {"padx", 15}, {"pady", {5, 0}}});
    lbl_acclim_header = heading(acclim_frame, "🐠 FISH ACCLIMATIZATION (PRO)", "#FFBB22");
    lbl_acclim_header.pack({{"anchor", "w"}, {"padx", 10}, {"pady", {5, 0}}});
    ui::Frame duration_row = box_row(acclim_frame, 2);
    lbl_duration_tag = ui::Label(duration_row, {{"text", "Duration:"}, {"text_color", "#7777AA"}, {"font", plain10}});
    lbl_duration_tag.pack({{"side", "left"}});
    // Each choice leads with its number because the acclimatization code takes the day count from
    // the first word of a box text: "7 Days" reads as 7.
    acclim_days_cb = ui::ComboBox(duration_row, {{"values", ui::StringList{"3 Days", "5 Days", "7 Days", "14 Days"}},
                                                 {"width", 80},
                                                 {"height", 22},
                                                 {"font", plain10}});
    acclim_days_cb.set("7 Days");
    acclim_days_cb.pack({{"side", "left"}, {"padx", 5}});
    // Flag and button start out agreeing: the caption and both colours set below are the ones
    // show_acclimatization(false) applies.
    acclim_active = false;
    btn_acclim_toggle = ui::Button(duration_row, {{"text", "❌ Inactive"},
                                                  {"fg_color", "#2E2E50"},
                                                  {"text_color", "#FF4444"},
                                                  {"width", 90},
                                                  {"height", 22},
                                                  {"font", bold10},
                                                  {"command", [this] { app.toggle_acclimatization_mode(); }}});
    btn_acclim_toggle.pack({{"side", "right"}});

    build_weather_box();
    build_template_box();
    build_bio_block();
}

void RightProControlSidebar::build_weather_box() {
    weather_frame = ui::Frame(frame, {{"fg_color", "#18182B"}, {"corner_radius", 6}});
    weather_frame.grid({{"row", 3}, {"column", 0}, {"sticky", "ew"}, {"padx", 15}, {"pady", {15, 15}}});
    lbl_weather_header = heading(weather_frame, "🌦️ WEATHER SIMULATION (PRO)", "#3399FF");
    lbl_weather_header.pack({{"anchor", "w"}, {"padx", 10}, {"pady", {6, 0}}});

    // The cloud and storm switches keep the theme's hover and border; the care switches wear
    // their off look.
    const ui::Options effect_look{{"text", "OFF"}, {"fg_color", "#2E2E50"}, {"text_color", "#FF4444"}};
    const ui::Options care_look = care_switch_look(false);
    bool first = true;
    // Builds one caption and switch pair, writing both widgets into the fields passed by
    // reference. `first` is captured by reference too, so the first call gets a padding of 4 and
    // later calls get 2 above and 6 below. The text and colours of the switch come from `look`;
    // size, font and command are common to all rows.
    const auto row = [&](ui::Label& caption, const char* text, ui::Button& button, const ui::Options& look,
                         ui::Command command) {
        ui::Frame line = box_row(weather_frame, first ? ui::Value(4) : ui::Value(2, 6));
        first = false;
        caption = ui::Label(line, {{"text", text}, {"text_color", "#E8E8F0"}, {"font", {"Consolas", 11}}});
        caption.pack({{"side", "left"}});
        button = ui::Button(line, ui::Options{{"width", 80}, {"height", 22}, {"font", bold10}, {"command", command}} + look);
        button.pack({{"side", "right"}});
    };
    // Cleared next to building the switch, so the flag matches the "OFF" caption it starts with.
    clouds_active = false;
    row(lbl_cloud_drift, "☁️ Cloud Drift:", btn_clouds_toggle, effect_look, [this] { app.toggle_clouds_simulation(); });
    storm_active = false;
    row(lbl_thunderstorm, "⚡ Thunderstorm:", btn_storm_toggle, effect_look, [this] { app.toggle_storm_simulation(); });
    // The three care switches call the panel's own toggles, whereas clouds and storm go through
    // the host. None of the three has a flag in this class; their state lives in the care engine.
    row(lbl_algae_guard, "🌿 Algae Guard:", btn_algae_toggle, care_look, [this] { toggle_algae_guard(); });
    row(lbl_moon_cycle, "🌙 Moon Cycle:", btn_moon_toggle, care_look, [this] { toggle_moon_cycle(); });
    row(lbl_seasonal_light, "\u2600 Seasonal Light:", btn_seasonal_toggle, care_look,
        [this] { toggle_seasonal_light(); });
}

void RightProControlSidebar::build_template_box() {
    lbl_quick_templates_header = heading(frame, "🌿 QUICK TEMPLATES & LIVE ENGINES (PRO)", "#00CC66");
    lbl_quick_templates_header.grid({{"row", 9}, {"column", 0}, {"sticky", "sw"}, {"padx", 15}, {"pady", {7, 0}}});
    ui::Frame box(frame, {{"fg_color", "#090A10"}, {"border_color", "#1F2235"}, {"border_width", 1}, {"corner_radius", 6}});
    box.grid({{"row", 10}, {"column", 0}, {"sticky", "ew"}, {"padx", 8}, {"pady", {2, 0}}});

    // Creates a styled button inside the box without packing it, because the sync button and the
    // template buttons need different spacing. One colour serves both border and text.
    const auto button = [&](const char* text, const char* hover_fill, const char* colour, ui::Command command) {
        return ui::Button(box, {{"text", text},
                                {"fg_color", "#090A10"},
                                {"hover_color", hover_fill},
                                {"border_color", colour},
                                {"border_width", 1},
                                {"text_color", colour},
                                {"font", bold10},
                                {"height", 22},
                                {"corner_radius", 4},
                                {"command", std::move(command)}});
    };
    btn_weather_sync = button("🌦️ Live Biotope Weather Sync", "#111A25", "#00FFCC",
                              [this] { app.sync_with_tropical_weather(); });
    // The 12 below, against 1 and 2 around the template buttons, sets the live sync apart from the
    // templates.
    btn_weather_sync.pack({{"fill", "x"}, {"padx", 6}, {"pady", {4, 12}}});
    bind_template_hover(btn_weather_sync, app.tooltips(), [] {
        return std::string("Live-syncs your Vantor outputs with current\n"
                           "cloud and storm data from the selected biotope location.");
    });

    for (const TemplateButton& t : TEMPLATE_BUTTONS) {
        // Copied into strings that the callbacks capture by value, since the callbacks run long
        // after this loop iteration has ended.
        const std::string key = t.key, tooltip_key = t.tooltip_key;
        ui::Button b = button(t.text, t.hover_fill, t.colour, [this, key] { app.apply_quick_template(key); });
        b.pack({{"fill", "x"}, {"padx", 6}, {"pady", {1, 2}}});
        // The configurator, and no other right-click binding of the button.
        b.bind("<Button-3>", [this, key] {
            app.open_template_config_popup(key);
            return "break";
        });
        // Only the key is captured; the host is asked for the text when the callback runs, so a
        // later change to the window's texts is picked up without rebuilding the button.
        bind_template_hover(b, app.tooltips(), [this, tooltip_key] { return app.tooltip_text(tooltip_key); });
        // Stores the button in the field named by the table row; the first pass, for example,
        // fills btn_amazonas.
        this->*t.button = b;
    }
}

void RightProControlSidebar::build_bio_block() {
    lbl_bio_header = heading(frame, "🧬 SMART BIO ENGINE", "#55FFAA");
    lbl_bio_header.grid({{"row", 11}, {"column", 0}, {"sticky", "w"}, {"padx", 15}, {"pady", {5, 0}}});
    bio_frame = ui::Frame(frame, {{"fg_color", "#090A10"}, {"border_color", "#1F2235"}, {"border_width", 1}, {"corner_radius", 6}});
    bio_frame.grid({{"row", 12}, {"column", 0}, {"rowspan", 1}, {"sticky", "ew"}, {"padx", 15}, {"pady", {2, 15}}});
    // Adds one left-aligned status line to the bio frame and returns the label so that it can be
    // kept in a field. Without a colour the option is left out altogether, which leaves the label
    // its default text colour.
    const auto line = [&](const std::string& text, std::optional<const char*> colour, ui::Value pady) {
        ui::Options options{{"text", text}, {"anchor", "w"}, {"font", plain10}};
        if (colour) options.push_back({"text_color", *colour});
        ui::Label label(bio_frame, options);
        label.pack({{"anchor", "w"}, {"padx", 10}, {"pady", std::move(pady)}});
        return label;
    };
    lbl_engine = line("🟢 ENGINE ACTIVE", "#55FFAA", ui::Value(8, 4));
    // These four lines start in their off wording whatever the engine's state is;
    // update_bio_engine_status has to run before they show its flags.
    lbl_moon = line(care_status_line(CareLine::MOON, false), std::nullopt, 0);
    lbl_season = line(care_status_line(CareLine::SEASON, false), std::nullopt, 0);
    lbl_algae = line(care_status_line(CareLine::ALGAE, false), std::nullopt, 0);
    lbl_acclimation = line(care_status_line(CareLine::ACCLIMATION, false), std::nullopt, 0);
}

void RightProControlSidebar::show_acclimatization(bool on) {
    if (on)
        btn_acclim_toggle.configure({{"text", "🟢 ACTIVE"}, {"fg_color", "#00CC66"}, {"text_color", "#13131F"}});
    else
        btn_acclim_toggle.configure({{"text", "❌ Inactive"}, {"fg_color", "#2E2E50"}, {"text_color", "#FF4444"}});
}

void RightProControlSidebar::show_clouds(bool on) {
    // configure changes just the options it is given. The on look sets border and hover colours as
    // well, so the off look must name those too, or they would linger after switching off.
    if (on)
        btn_clouds_toggle.configure({{"text", "ON"},
                                     {"fg_color", "#00FF66"},
                                     {"border_color", "#CCFF00"},
                                     {"border_width", 1},
                                     {"text_color", "#090A10"},
                                     {"hover_color", "#111F15"}});
    else
        btn_clouds_toggle.configure(care_switch_look(false));
}

void RightProControlSidebar::show_storm(bool on) {
    // The on look keeps the border and hover colours the button had.
    if (on)
        btn_storm_toggle.configure({{"text", "ON"}, {"fg_color", "#00CC66"}, {"text_color", "#13131F"}});
    else
        btn_storm_toggle.configure(care_switch_look(false));
}

}  // namespace korvelt
