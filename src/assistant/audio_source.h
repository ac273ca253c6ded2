#pragma once
// Where dictation takes its sound from: 16-bit mono blocks, read as they are captured.
// The studio's is the default microphone (portaudio_source.h); tests play recordings
// (recorded_audio_source.h) through the same calls.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace korvelt {

// The audio system failed: no input device, a sound server that is not running, a device
// that stopped delivering.
class AudioError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AudioSource {
public:
    virtual ~AudioSource() = default;
    // Throws AudioError.
    virtual void open() = 0;
    // The next `frames` samples, blocking until they are captured. Fewer (or none) only at
    // the end of a recording. Throws AudioError.
    virtual std::vector<int16_t> read(size_t frames) = 0;
    // Never throws; closing a source that is not open does nothing.
    virtual void close() = 0;
    virtual int sample_rate() const = 0;
};

// Dictation records at 16 kHz.
inline constexpr int DICTATION_SAMPLE_RATE = 16000;

}  // namespace korvelt
