// How dictation finds a phrase in sound, and the standard-error silencer it captures under.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

using namespace std::string_literals;

#include "assistant/audio_codec.h"
#include "assistant/phrase_listener.h"
#include "assistant/recorded_audio_source.h"
#include "util/safe_file.h"
#include "util/stderr_silencer.h"

namespace korvelt {
namespace {

constexpr int RATE = DICTATION_SAMPLE_RATE;

// Pieces of sound: {seconds, amplitude}; a non-zero amplitude is a 440 Hz tone.
AudioClip sound(std::initializer_list<std::pair<double, int>> pieces) {
    AudioClip clip{{}, RATE};
    for (const auto& [seconds, amplitude] : pieces)
        for (int i = 0; i < static_cast<int>(seconds * RATE); ++i)
            clip.samples.push_back(static_cast<int16_t>(amplitude * std::sin(2 * M_PI * 440 * i / RATE)));
    return clip;
}

double listened_seconds(const AudioClip& clip, double timeout = 7, double limit = 25) {
    RecordedAudioSource source(clip, RecordedAudioSource::instant());
    source.open();
    PhraseListener listener;
    listener.adjust_for_ambient_noise(source, 0.8);
    return static_cast<double>(listener.listen(source, timeout, limit).samples.size()) / RATE;
}

TEST(PhraseListener, APauseOfTwoAndAHalfSecondsEndsThePhrase) {
    // 1 s of room, speech, a pause, more speech; each phrase keeps up to 1.5 s of quiet per side.
    const double short_pause = listened_seconds(sound({{1, 0}, {2, 3000}, {2, 0}, {2, 3000}}));
    EXPECT_NEAR(short_pause, 0.2 + 2 + 2 + 2 + 1.5, 0.15);
    const double long_pause = listened_seconds(sound({{1, 0}, {2, 3000}, {3, 0}, {2, 3000}}));
    EXPECT_NEAR(long_pause, 0.2 + 2 + 1.5, 0.15);
}

TEST(PhraseListener, SpeechIsCutTwentyFiveSecondsAfterItBegan) {
    EXPECT_NEAR(listened_seconds(sound({{1, 0}, {40, 3000}})), 0.2 + 25, 0.15);
}

TEST(PhraseListener, NobodySpeakingTimesOutAndAClickIsNoPhrase) {
    EXPECT_THROW(listened_seconds(sound({{1, 0}})), ListenTimeout);
    // A tenth of a second is too short to count; the wait goes on and runs out.
    EXPECT_THROW(listened_seconds(sound({{1, 0}, {0.1, 3000}})), ListenTimeout);
}

TEST(PhraseListener, TheRoomsNoiseRaisesTheThreshold) {
    RecordedAudioSource source(sound({{1, 1000}}), RecordedAudioSource::instant());
    source.open();
    PhraseListener listener;
    listener.adjust_for_ambient_noise(source, 0.8);
    // The tone's energy is about 707; speech must lie above 1.5 times the room.
    EXPECT_GT(listener.energy_threshold(), 707);
    EXPECT_LT(listener.energy_threshold(), 1.5 * 707);
}

TEST(AudioCodec, FlacAndWavKeepEverySample) {
    const AudioClip clip = sound({{0.3, 12000}, {0.1, 0}});
    const AudioClip back = decode_flac(encode_flac(clip));
    EXPECT_EQ(back.samples, clip.samples);
    EXPECT_EQ(back.sample_rate, RATE);

    std::string wav = "RIFF\x2c\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x80\x3e\0\0\0\x7d\0\0\x02\0\x10\0data\x08\0\0\0"s;
    wav += std::string("\x01\x00\xff\xff\x00\x80\xff\x7f", 8);
    const AudioClip from_wav = decode_wav(wav);
    EXPECT_EQ(from_wav.sample_rate, 16000);
    EXPECT_EQ(from_wav.samples, (std::vector<int16_t>{1, -1, -32768, 32767}));
    EXPECT_THROW(decode_flac("not sound"), AudioCodecError);
    EXPECT_THROW(decode_wav("RIFF...."), AudioCodecError);
}

// Standard error pointed at a file for the test, so what the silencer lets through is seen.
class StderrToFile : public ::testing::Test {
protected:
    void SetUp() override {
        file = temporary_folder() / "stderr_silencer_test.txt";
        saved = dup(2);
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 2);
        ::close(fd);
    }
    void TearDown() override {
        dup2(saved, 2);
        ::close(saved);
        std::filesystem::remove(file);
    }
    static void say(const char* text) {
        std::fputs(text, stderr);
        std::fflush(stderr);
    }
    std::string written() const { return read_text_file(file); }

    std::filesystem::path file;
    int saved = -1;
};

TEST_F(StderrToFile, OverlappingSilencersRestoreStandardErrorOnlyWhenTheLastEnds) {
    say("a");
    std::optional<StderrSilencer> first(std::in_place);
    say("b");
    std::thread([] {
        std::optional<StderrSilencer> second(std::in_place);
        say("c");
    }).join();
    say("d");  // the first still lives
    first.reset();
    say("e");
    std::optional<StderrSilencer> third(std::in_place);
    std::optional<StderrSilencer> fourth(std::in_place);
    third.reset();  // ended in the other order
    say("f");
    fourth.reset();
    say("g");
    EXPECT_EQ(written(), "aeg");
}

}  // namespace
}  // namespace korvelt
