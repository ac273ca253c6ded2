// The assistant on the studio's main window: the prompt dialog, the review popup, saving the
// plan as a new active profile, and dictation into the dialog, against the service stand-ins.

#include "support/dialog_driver.h"  // first: it keeps X11's macros away from gtest

#include "support/event_loop_gaps.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "app/vantor_app.h"
#include "assistant/prompt_dialog.h"
#include "assistant/recorded_audio_source.h"
#include "mainwindow/glow_indicator.h"
#include "sidebars/mode_sidebar.h"
#include "sidebars/right_sidebar.h"
#include "slots/step_list.h"
#include "support/fake_assistant_services.h"
#include "support/test_studio.h"
#include "tk/interp.h"
#include "ui/text_box.h"
#include "util/paths.h"
#include "util/process.h"
#include "util/safe_file.h"

namespace korvelt {
namespace {

namespace fs = std::filesystem;
using namespace korvelt::testing;

constexpr const char* SIX_STEPS =
    R"([{"min": 1320, "bright": [0, 0, 0, 0, 5]}, {"min": 360, "bright": [0, 0, 0, 0, 0]},)"
    R"( {"min": 480, "bright": [40, 35, 20, 20, 30]}, {"min": 810, "bright": [100, 90, 60, 60, 80]},)"
    R"( {"min": 1080, "bright": [30, 60, 80, 20, 10]}, {"min": 1200, "bright": [0, 5, 10, 0, 40]}])";

class Assistant : public ::testing::Test {
protected:
    static void SetUpTestSuite() { app = &test_studio(); }
    void SetUp() override {
        services = std::make_unique<FakeAssistantServices>();
        // Counts made through this object cover only lines logged from here on, so what earlier
        // tests logged on the same window does not disturb them.
        since.emplace(*app);
        modes_before = app->project->modes.size();
    }
    void TearDown() override {
        // A failed assertion can leave a dialog or popup open, and the next test looks its windows
        // up by title, so a leftover could be taken for the new one.
        for (const ui::Widget& w : app->root.winfo_children())
            if (w.is<ui::Toplevel>()) w.as<ui::Toplevel>().destroy();
        app->microphone = nullptr;
    }

    static ui::Toplevel prompt_dialog() { return window_titled(app->root, "🤖 AI Light Assistant Cockpit"); }
    static ui::Toplevel review_popup() { return window_titled(app->root, "🤖 AI Schedule Control"); }
    // Returns the first text box in the order descendants() gives, or a default-constructed one
    // when the window has none.
    static ui::TextBox text_box_in(const ui::Widget& window) {
        for (const ui::Widget& w : descendants(window))
            if (w.is<ui::TextBox>()) return w.as<ui::TextBox>();
        return {};
    }
    static ui::Toplevel open_dialog() {
        press(app->right_sidebar->btn_open_ai);
        return prompt_dialog();
    }
    // The review of a description, as Send starts it, with the AI service giving `plan`.
    ui::Toplevel review(const std::string& text, const std::string& plan = SIX_STEPS) {
        services->answer_ai_text(plan);
        app->open_ai_review_popup(text);
        return review_popup();
    }
    // Each step row's two texts, time and levels, in order.
    static std::vector<std::string> row_texts(const ui::Toplevel& popup) {
        std::vector<std::string> texts = label_texts(popup);
        // The "Uhrzeit" label and the one after it head the two columns, so the rows start two
        // labels further on. The popup must contain that label, since the offset is taken from
        // wherever the search ends.
        const auto header = std::find(texts.begin(), texts.end(), "Uhrzeit");
        return {header + 2, texts.end()};
    }

    static inline VantorApp* app = nullptr;
    std::unique_ptr<FakeAssistantServices> services;
    std::optional<LogSince> since;
    size_t modes_before = 0;
};

TEST_F(Assistant, ASlowServiceKeepsTheWindowAnsweringAndASecondSendIsRefused) {
    const ui::Toplevel dialog = open_dialog();
    ASSERT_FALSE(dialog.is_null());
    text_box_in(dialog).erase("1.0", "end");
    text_box_in(dialog).insert("1.0", "Sunrise 06:00");
    // The reply is held back for 800 ms, so the request is still running when the callback at 250
    // ms presses Send a second time.
    services->answer_ai_text(SIX_STEPS, 800);
    const ui::Button send = find_button(dialog, "⚡ Send to Matrix Review");
    bool open_meanwhile = false;
    // The timer is registered before the first press because that press returns only after the
    // review is up. The callback therefore runs inside it, which works only while the waiting
    // press keeps the event loop going.
    tk::after(250, [&] {
        press(send);
        open_meanwhile = dialog.winfo_exists();
    });
    const EventLoopGaps gaps;
    press(send);
    EXPECT_LT(gaps.longest(), EventLoopGaps::LIMIT);
    EXPECT_TRUE(open_meanwhile);  // the refused press leaves the dialog as it was
    EXPECT_EQ(since->count("[WARN] An AI request is already running; wait for its review."), 1u);
    EXPECT_EQ(since->count("[INFO] 🤖 Genuine Gemini AI now precisely calculates your light curve..."), 1u);
    EXPECT_FALSE(dialog.winfo_exists());
    EXPECT_FALSE(review_popup().is_null());
    // A single request shows that the refused press never reached the service.
    EXPECT_EQ(services->requests().size(), 1u);
}

TEST_F(Assistant, TypedAndPastedTextGoesToTheReviewAsItStands) {
    const ui::Toplevel dialog = open_dialog();
    ASSERT_FALSE(dialog.is_null());
    ui::TextBox box = text_box_in(dialog);
    EXPECT_EQ(app->entry_ai_prompt, box.path());
    // A Tk text widget keeps a newline after its last character, and reading to "end" includes it,
    // so each text read this way carries one extra line break.
    EXPECT_EQ(box.get("1.0", "end"), std::string(PROMPT_PLACEHOLDER) + "\n");

    // The first focus clears the box because it still holds the placeholder. The same event
    // further down must change nothing, as the box then holds typed text.
    tk::call({"event", "generate", box.text_path(), "<FocusIn>"});
    EXPECT_EQ(box.get("1.0", "end"), "\n");
    box.insert("end", "  Start at 06:00 sunrise, ");
    tk::call({"event", "generate", box.text_path(), "<FocusIn>"});  // the user's own text stays
    tk::call({"clipboard", "clear"});
    // Brackets, a dollar sign and an unclosed brace are Tcl syntax, so this text arrives unchanged
    // only if it is handed over as a value and not as part of a script. Its own line break
    // explains the two at the end of the box.
    tk::call({"clipboard", "append", "peak 13:30 at 90% [exec touch x] $HOME {\n"});
    tk::call({"focus", "-force", box.text_path()});  // keys go to the focus
    tk::call({"update"});
    tk::call({"event", "generate", box.text_path(), "<Control-v>"});
    EXPECT_EQ(box.get("1.0", "end"), "  Start at 06:00 sunrise, peak 13:30 at 90% [exec touch x] $HOME {\n\n");

    services->answer_ai_text(SIX_STEPS);
    press(find_button(dialog, "⚡ Send to Matrix Review"));
    EXPECT_FALSE(dialog.winfo_exists());
    const ui::Toplevel popup = review_popup();
    ASSERT_FALSE(popup.is_null());
    // The text is sent without the two leading spaces and the trailing line breaks, while
    // everything in between stays as typed.
    const std::string sent = "Start at 06:00 sunrise, peak 13:30 at 90% [exec touch x] $HOME {";
    ASSERT_EQ(services->requests().size(), 1u);
    EXPECT_NE(services->requests()[0].body.find("User input: " + sent + "\"}"), std::string::npos);
    EXPECT_EQ(text_box_in(popup).get("1.0", "end"), sent + "\n");
    // The reply lists minute 1320 first, but the rows run by time: 360 gives 06:00, 810 gives
    // 13:30 (13 * 60 + 30) and 1320 gives 22:00 in the last row. Levels are padded to three
    // characters so the columns line up.
    EXPECT_EQ(row_texts(popup), (std::vector<std::string>{
                                    "⏱ 06:00", "  0%      0%      0%      0%      0%",
                                    "⏱ 08:00", " 40%     35%     20%     20%     30%",
                                    "⏱ 13:30", "100%     90%     60%     60%     80%",
                                    "⏱ 18:00", " 30%     60%     80%     20%     10%",
                                    "⏱ 20:00", "  0%      5%     10%      0%     40%",
                                    "⏱ 22:00", "  0%      0%      0%      0%      5%"}));
    EXPECT_NE(since->text().find("[INFO] 🤖 Genuine Gemini AI now precisely calculates your light curve..."),
              std::string::npos);
    // Had the bracketed text been run as a Tcl command, it would have left a file of this name in
    // the working directory.
    EXPECT_FALSE(fs::exists("x"));
}

TEST_F(Assistant, ABlankTextIsRefusedAndTheDialogCloses) {
    const ui::Toplevel dialog = open_dialog();
    ui::TextBox box = text_box_in(dialog);
    box.erase("1.0", "end");
    // Only spaces, a line break and a tab: the box is not empty, yet nothing remains once the text
    // is trimmed.
    box.insert("1.0", "  \n\t ");
    press(find_button(dialog, "⚡ Send to Matrix Review"));
    EXPECT_FALSE(dialog.winfo_exists());
    EXPECT_TRUE(review_popup().is_null());
    EXPECT_EQ(since->count("[WARN] KI-Textfeld ist leer! Bitte Text eingeben."), 1u);
    EXPECT_TRUE(services->requests().empty());
}

TEST_F(Assistant, CreateSavesTheFileAndShowsTheNewProfileEverywhere) {
    const ui::Toplevel popup = review("Start at 06:00 sunrise");
    // The file name and the profile name are both derived from the prompt: its spaces and the
    // colon drop out, and the word "sunrise" is no longer part of them.
    const fs::path file = app->presets_dir / "KI_Startat0600.json";
    bool confirmed = false;
    // The handler is registered before Create is pressed, because the message box opens during
    // that press and has to be answered from inside it. The flag stays false if no box appears.
    when_box_opens(app->root, [&](ui::Toplevel box) {
        EXPECT_NE(std::find(label_texts(box).begin(), label_texts(box).end(),
                            "AI lighting plan successfully generated and saved to JSON storage!"),
                  label_texts(box).end());
        press(find_button(box, "OK"));
        confirmed = true;
    });
    const size_t slot_before = app->active_slot_idx;
    press(find_button(popup, "💾 Create & import file"));
    EXPECT_TRUE(confirmed);
    EXPECT_FALSE(popup.winfo_exists());

    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(read_text_file(app_paths().last_path_file), file.string());
    ASSERT_EQ(app->project->modes.size(), modes_before + 1);
    EXPECT_EQ(app->project->modes.back()->name, "KI - Startat0600");
    EXPECT_EQ(app->active_mode, app->project->modes.back());
    // The new profile becomes the active one while the slot index stays where it was, so the two
    // need not point to the same entry after an import.
    EXPECT_EQ(app->active_slot_idx, slot_before);
    EXPECT_EQ(app->sidebar->mode_buttons.back().cget("text").str(),
              "Slot " + std::to_string(modes_before + 1) + ": KI - Startat0600");
    EXPECT_EQ(app->step_list->step_rows.size(), 6u);
    EXPECT_EQ(app->sidebar->lbl_zeit_title.cget("text").str(), "TIME STEPS (6 Steps)");
    // In order of time the steps are 360, 480 and 810, so index 2 is the 13:30 peak, although the
    // reply lists it fourth.
    EXPECT_EQ(app->active_mode->sorted_steps()[2]->brightness, (std::vector<int>{100, 90, 60, 60, 80}));

    // The studio is shared by the suite, so the added profile and its file are taken away again
    // and the first profile is selected. Otherwise the active profile would be one the project no
    // longer lists.
    app->project->modes.pop_back();
    app->select_profile(app->project->modes, 0);
    fs::remove(file);
}

TEST_F(Assistant, CancelLogsOnceAndSavesNothing) {
    // The entries are counted before the review opens, so a file written at any point up to the
    // cancel would change the number.
    const auto files_before = std::distance(fs::directory_iterator(app->presets_dir), fs::directory_iterator());
    const ui::Toplevel popup = review("Sunset 20:00");
    press(find_button(popup, "✕ Cancel"));
    EXPECT_FALSE(popup.winfo_exists());
    EXPECT_EQ(since->count("[INFO] ❌ AI suggestion cancelled by the user."), 1u);
    EXPECT_EQ(app->project->modes.size(), modes_before);
    EXPECT_EQ(std::distance(fs::directory_iterator(app->presets_dir), fs::directory_iterator()), files_before);
}

TEST_F(Assistant, AFailedSaveKeepsThePopupAndAddsNothing) {
    const ui::Toplevel popup = review("Sunset 20:00");
    const fs::path presets = app->presets_dir;
    // Nothing here creates this subfolder, so the save cannot open its file. The real folder is
    // put back right after the press, ahead of the checks, because other tests use the same
    // window.
    app->presets_dir = presets / "gone";
    press(find_button(popup, "💾 Create & import file"));
    app->presets_dir = presets;
    EXPECT_TRUE(popup.winfo_exists());
    EXPECT_EQ(since->count("❌ AI Save error: cannot write '"), 1u) << since->text();
    EXPECT_EQ(app->project->modes.size(), modes_before);
}

TEST_F(Assistant, ListenReplacesTheBoxWithWhatWasSaid) {
    // 24000 zero samples are 1.5 s at 16000 Hz, a quiet room ahead of the spoken words.
    AudioClip sound{std::vector<int16_t>(24000, 0), DICTATION_SAMPLE_RATE};
    const AudioClip words = RecordedAudioSource::load(fs::path(KORVELT_SOURCE_DIR) /
                                                      "tests/assistant/fixtures/sonnenaufgang_de.flac");
    sound.samples.insert(sound.samples.end(), words.samples.begin(), words.samples.end());
    // The lambda holds its own copy of the clip and builds a new source per call, so the second
    // dictation below hears the sound from its beginning again.
    app->microphone = [sound] { return std::make_unique<RecordedAudioSource>(sound, RecordedAudioSource::instant()); };
    services->answer(FakeAssistantServices::SPEECH_PATH,
                     R"({"result":[{"alternative":[{"transcript":"Sonnenaufgang um 6:00 [exec touch x] $HOME {"}]}]})");
    // Either outcome ends the wait, so a failed dictation stops it early and prints the log
    // instead of using up the ten seconds.
    const auto heard = [&] { return since->count("[AI] Recognized: ") + since->count("Microphone error") > 0; };

    const ui::Toplevel dialog = open_dialog();
    press(find_button(dialog, "🎙️ Listen"));
    ASSERT_TRUE(tk::pump_until(heard, std::chrono::seconds(10))) << since->text();
    EXPECT_EQ(text_box_in(dialog).get("1.0", "end"), "Sonnenaufgang um 6:00 [exec touch x] $HOME {\n");
    EXPECT_EQ(since->count("[AI] Recognized: \"Sonnenaufgang um 6:00 [exec touch x] $HOME {\""), 1u);
    // The log line can appear while the ring's last update is still queued, so the queue is
    // emptied before the ring is read.
    tk::pump_pending();
    EXPECT_EQ(app->cyber_ring->status_text, "READY");
    EXPECT_FALSE(app->cyber_ring->is_active);

    // Into a dialog closed meanwhile: the error line instead, and the ring still ends idle.
    since.emplace(*app);
    // The dialog is destroyed through Tk itself, so dictation learns that the box is gone only
    // when it comes to write the text. The Listen button went with it, which is why dictation is
    // started by a direct call.
    tk::call({"destroy", dialog.path()});
    app->start_microphone_dictation();
    ASSERT_TRUE(tk::pump_until(heard, std::chrono::seconds(10))) << since->text();
    EXPECT_EQ(since->count("[ERROR] Microphone error: the prompt box "), 1u) << since->text();
    EXPECT_EQ(since->count("[AI] Recognized: "), 0u);
    tk::pump_pending();
    EXPECT_EQ(app->cyber_ring->status_text, "READY");
    EXPECT_FALSE(fs::exists("x"));
}

// GoogleTest skips tests with this prefix unless asked to run disabled ones. This one needs a
// visible display and the "import" screenshot command.
TEST_F(Assistant, DISABLED_Screenshots) {
    open_dialog();
    // The condition is never true, so this simply runs the event loop for 300 ms and lets the
    // window be drawn before the picture is taken.
    tk::pump_until([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(run_process({"import", "-window", "root", (fs::path(KORVELT_BINARY_DIR) / "assistant_prompt.png").string()})
                  .exit_code,
              0);
    prompt_dialog().destroy();
    review("Start at 06:00 sunrise until 08:00 with 40%, peak 13:30 at 90%, sunset 20:00 15%, night 22:00");
    tk::pump_until([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(run_process({"import", "-window", "root", (fs::path(KORVELT_BINARY_DIR) / "assistant_review.png").string()})
                  .exit_code,
              0);
}

}  // namespace
}  // namespace korvelt
