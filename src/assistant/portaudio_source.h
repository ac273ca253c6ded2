/*
 * Declares an audio source that owns both its stream and its share of the library's set-up: the
 * destructor releases them, and copying is forbidden so that two objects cannot release the same
 * stream.
 */
#pragma once
// The default microphone through PortAudio, 16 kHz mono.

#include "assistant/audio_source.h"

namespace korvelt {

class PortAudioSource : public AudioSource {
public:
    PortAudioSource() = default;
    ~PortAudioSource() override { close(); }
    PortAudioSource(const PortAudioSource&) = delete;
    PortAudioSource& operator=(const PortAudioSource&) = delete;

    void open() override;
    std::vector<int16_t> read(size_t frames) override;
    void close() override;
    int sample_rate() const override { return DICTATION_SAMPLE_RATE; }

private:
    // Kept apart from the stream, since open() can fail after the library is up but before a
    // stream exists.
    bool initialized_ = false;
    void* stream_ = nullptr;  // a PaStream
};

}  // namespace korvelt
