// Dictation runs against the speech stand-in, with recorded sound in place of a microphone.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "assistant/dictation.h"
#include "assistant/portaudio_source.h"
#include "assistant/recorded_audio_source.h"
#include "support/fake_assistant_services.h"
#include "support/scoped_env.h"
#include "util/stderr_silencer.h"

namespace korvelt {
namespace {

using testing::FakeAssistantServices;

constexpr const char* INIT = "[INFO] 🎙️ AI is initializing audio interface. Please speak...";
constexpr const char* TRANSLATING = "[INFO] 🤖 Translating speech to text...";
constexpr const char* TRANSCRIPT = "Sonnenaufgang um 6:00 [exec touch x] $HOME {";

// The mutex covers lines and ring while a run appends to them. The tests read both without it,
// which is sound only after run_dictation has returned.
class RecordingHost : public DictationHost {
public:
    void log_message(const std::string& message, const std::string&) override {
        std::lock_guard lock(mutex);
        lines.push_back(message);
    }
    void post(std::function<void()> fn) override { fn(); }  // in order, on the worker
    void update_ring(const std::string& text, bool active) override {
        std::lock_guard lock(mutex);
        ring.push_back(text + (active ? " busy" : ""));
    }
    void write_prompt_box(const std::string& text) override {
        // Throwing here plays the part of a closed dialog: the old text stays in the box, and the
        // exception's message ends up in the "Microphone error" line.
        if (box_gone) throw std::runtime_error("the prompt box is gone");
        box = text;
    }

    std::mutex mutex;
    std::vector<std::string> lines, ring;
    std::string box = "typed before";
    bool box_gone = false;
};

// Descriptor 2 and the set of open descriptors, to compare before and after a run.
struct Descriptors {
    Descriptors() {
        struct stat st{};
        // Device and inode identify the file behind descriptor 2. Its number alone would look the
        // same even if a run left standard error pointing somewhere else.
        fstat(2, &st);
        stderr_file = {st.st_dev, st.st_ino};
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) open.insert(entry.path().filename());
        open.erase(*std::max_element(open.begin(), open.end()));  // the listing's own
    }
    // Two snapshots are equal only if standard error leads to the same file and the same
    // descriptor numbers are open, so both a leaked and a wrongly closed one show.
    bool operator==(const Descriptors&) const = default;
    std::pair<dev_t, ino_t> stderr_file;
    std::set<std::string> open;
};

// At 16000 Hz one second gives 16000 zero samples; a fraction of a sample is cut off by the cast.
AudioClip silence(double seconds) {
    return {std::vector<int16_t>(static_cast<size_t>(seconds * DICTATION_SAMPLE_RATE), 0), DICTATION_SAMPLE_RATE};
}

AudioClip phrase() {
    return RecordedAudioSource::load(std::filesystem::path(KORVELT_SOURCE_DIR) / "tests/assistant/fixtures/sonnenaufgang_de.flac");
}

// 1.5 s of a quiet room, then the phrase (and silence after it).
AudioClip spoken_phrase() {
    AudioClip clip = silence(1.5);
    const AudioClip words = phrase();
    clip.samples.insert(clip.samples.end(), words.samples.begin(), words.samples.end());
    return clip;
}

DictationDevices playing(AudioClip clip) {
    // The clip is captured by value, so the source can be built after the caller's clip is gone.
    return {[clip] { return std::make_unique<RecordedAudioSource>(clip, RecordedAudioSource::instant()); },
            SpeechService::from_settings()};
}

// The reply is one JSON document per line. The first has no result and must be passed over; in the
// second the expected transcript is the later alternative, the one that carries a confidence, so
// taking the first alternative would fail the test.
constexpr const char* GOOD_REPLY =
    "{\"result\":[]}\n"
    "{\"result\":[{\"alternative\":[{\"transcript\":\"other words\"},"
    "{\"transcript\":\"Sonnenaufgang um 6:00 [exec touch x] $HOME {\",\"confidence\":0.91}],\"final\":true}],"
    "\"result_index\":0}\n";

TEST(DictationPeer, EveryOutcomeEndsOnOneLineAndTheRingOnReady) {
    const struct {
        const char* name;
        AudioClip sound;
        std::string reply;
        int status;
        bool box_gone;
        std::vector<std::string> lines;
        std::string box;
    } cases[] = {
        {"silence", silence(1), GOOD_REPLY, 200, false, {INIT, "[WARN] 🎙️ Timeout. No audio received."}, "typed before"},
        {"speech", spoken_phrase(), GOOD_REPLY, 200, false,
         {INIT, TRANSLATING, std::string("[AI] Recognized: \"") + TRANSCRIPT + "\""}, TRANSCRIPT},
        {"no transcript", spoken_phrase(), "{\"result\":[]}\n", 200, false,
         {INIT, TRANSLATING, "[WARN] 🤖 AI could not understand your voice."}, "typed before"},
        {"service error", spoken_phrase(), "{}", 500, false,
         {INIT, TRANSLATING, "[ERROR] Microphone error: recognition request failed: HTTP error 500"}, "typed before"},
        {"dialog closed", spoken_phrase(), GOOD_REPLY, 200, true,
         {INIT, TRANSLATING, "[ERROR] Microphone error: the prompt box is gone"}, "typed before"},
    };
    FakeAssistantServices services;
    for (const auto& c : cases) {
        // Requests and answers of the previous case are dropped so that each case meets only its
        // own reply.
        services.reset();
        services.answer(FakeAssistantServices::SPEECH_PATH, c.reply, c.status);
        RecordingHost host;
        host.box_gone = c.box_gone;
        const Descriptors before;
        run_dictation(host, playing(c.sound));
        EXPECT_EQ(Descriptors(), before) << c.name;
        EXPECT_EQ(host.lines, c.lines) << c.name;
        // Exactly two updates are expected whatever the outcome, so an error path that skips the
        // reset or repeats it fails here.
        EXPECT_EQ(host.ring, (std::vector<std::string>{"LOADING busy", "READY"})) << c.name;
        EXPECT_EQ(host.box, c.box) << c.name;
    }
}

TEST(DictationPeer, SendsThePhraseAsFlacInGermanWithTheKeyInAHeader) {
    FakeAssistantServices services;
    services.answer(FakeAssistantServices::SPEECH_PATH, GOOD_REPLY);
    RecordingHost host;
    run_dictation(host, playing(spoken_phrase()));
    const auto requests = services.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, std::string(FakeAssistantServices::SPEECH_PATH) + "?lang=de-DE");
    EXPECT_EQ(requests[0].content_type, "audio/x-flac; rate=16000");
    EXPECT_EQ(requests[0].api_key, FakeAssistantServices::SPEECH_KEY);
    // FLAC is lossless, so the decoded body can be searched for the exact samples of the phrase.
    const AudioClip sent = decode_flac(requests[0].body);
    EXPECT_EQ(sent.sample_rate, 16000);
    const AudioClip words = phrase();
    // The whole phrase, with at most 1.5 s of quiet (and one block) on either side.
    EXPECT_NE(std::search(sent.samples.begin(), sent.samples.end(), words.samples.begin(), words.samples.end()),
              sent.samples.end());
    // 1.5 s are 24000 samples, which fill 23.4 blocks of 1024; rounded up to 24 blocks this allows
    // 24576 samples on each side.
    EXPECT_LE(sent.samples.size(), words.samples.size() + 2 * (24 * 1024));
}

TEST(DictationPeer, WithoutAServiceAddressTheRunReportsAMicrophoneError) {
    // The variable has to be gone before playing() reads the settings. The missing address is
    // reported only after the translating line, so the phrase is still listened to first.
    const testing::ScopedEnv unset("KORVELT_SPEECH_URL", std::nullopt);
    RecordingHost host;
    run_dictation(host, playing(spoken_phrase()));
    EXPECT_EQ(host.lines, (std::vector<std::string>{
                              INIT, TRANSLATING,
                              "[ERROR] Microphone error: no speech service address is set (KORVELT_SPEECH_URL)"}));
    EXPECT_EQ(host.ring.back(), "READY");
}

TEST(DictationPeer, TheStudiosMicrophoneIsUnreachableHere) {
    PortAudioSource probe;
    try {
        // Silences the audio library's messages during the probe only. It ends with the try block,
        // before the snapshot below is taken, so its redirection of standard error is not part of
        // the comparison.
        const StderrSilencer quiet;
        probe.open();
        probe.close();
        // If the device opens, the expected failure cannot be produced on this machine, so the
        // test is skipped. An AudioError from the probe is the wanted case and lets it continue.
        GTEST_SKIP() << "this machine has a microphone";
    } catch (const AudioError&) {
    }
    RecordingHost host;
    const Descriptors before;
    run_dictation(host, {[] { return std::make_unique<PortAudioSource>(); }, SpeechService::from_settings()});
    EXPECT_EQ(Descriptors(), before);
    EXPECT_EQ(host.lines,
              (std::vector<std::string>{
                  INIT, "[WARN] ⚠️ Audio hardware unreachable (JACK server not running). Please type command manually."}));
    EXPECT_EQ(host.ring, (std::vector<std::string>{"LOADING busy", "READY"}));
}

}  // namespace
}  // namespace korvelt
