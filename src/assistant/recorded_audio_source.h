#pragma once
// A recording played as if a microphone captured it: each block is handed out when its
// time has come, measured by a clock the caller can replace (tests make it instant). After
// the recording the room stays quiet: silence follows for as long as it is read.

#include <chrono>
#include <filesystem>
#include <functional>

#include "assistant/audio_codec.h"
#include "assistant/audio_source.h"

namespace korvelt {

class RecordedAudioSource : public AudioSource {
public:
    // Waits until `played` of sound has passed since the source was opened.
    using Pacer = std::function<void(std::chrono::duration<double> played)>;
    // A pacer that sleeps in real time.
    static Pacer real_time();
    // One that never waits.
    static Pacer instant();

    RecordedAudioSource(AudioClip clip, Pacer pacer = real_time());
    // A 16-bit WAV or FLAC file; throws AudioError when it cannot be read.
    static AudioClip load(const std::filesystem::path& file);

    void open() override;
    std::vector<int16_t> read(size_t frames) override;
    void close() override { open_ = false; }
    int sample_rate() const override { return clip_.sample_rate; }

private:
    AudioClip clip_;
    Pacer pacer_;
    Pacer started_pacer_;
    size_t position_ = 0;  // frames handed out since open
    bool open_ = false;
};

}  // namespace korvelt
