#pragma once
// 16-bit mono sound as FLAC bytes and back, as the speech service takes it and as the
// recordings dictation can play are stored.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace korvelt {

class AudioCodecError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct AudioClip {
    std::vector<int16_t> samples;  // mono
    int sample_rate = 16000;
};

// Throws AudioCodecError when the encoder fails.
std::string encode_flac(const AudioClip& clip);

// The first channel of a 16-bit FLAC stream. Throws AudioCodecError for anything else.
AudioClip decode_flac(std::string_view bytes);

// The first channel of a 16-bit PCM WAV file's bytes. Throws AudioCodecError for anything else.
AudioClip decode_wav(std::string_view bytes);

}  // namespace korvelt
