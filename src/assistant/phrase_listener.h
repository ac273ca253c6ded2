#pragma once
// Finds one spoken phrase in a stream of sound by its energy: it learns the room's noise,
// waits for sound louder than that, records until a long enough pause and keeps a little
// of the quiet on either side. Time is counted in the sound read, not on a clock.

#include <stdexcept>

#include "assistant/audio_codec.h"
#include "assistant/audio_source.h"

namespace korvelt {

// Nobody began to speak within the wait.
class ListenTimeout : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ListenSettings {
    double pause_threshold = 2.5;        // s of quiet after speech that end the phrase
    double non_speaking_duration = 1.5;  // s of quiet kept at each end
    double energy_threshold = 300;       // starting level of speech; the calibration moves it
    double phrase_threshold = 0.3;       // s of speech a phrase needs; shorter sounds are skipped
    double damping = 0.15;               // how slowly the threshold follows the room, per second
    double ratio = 1.5;                  // how far above the room's noise speech lies
};

class PhraseListener {
public:
    static constexpr size_t CHUNK = 1024;  // frames per block read

    explicit PhraseListener(ListenSettings settings = {}) : settings_(settings) {}

    // Fits the threshold to `seconds` of the room's sound.
    void adjust_for_ambient_noise(AudioSource& source, double seconds);
    // The phrase, with up to `non_speaking_duration` of quiet before and after it. Throws
    // ListenTimeout when no speech begins within `timeout` s; a phrase is cut
    // `phrase_time_limit` s after it began. AudioError passes through.
    AudioClip listen(AudioSource& source, double timeout, double phrase_time_limit);

    double energy_threshold() const { return settings_.energy_threshold; }

private:
    void follow_room(double energy, double seconds_per_buffer);

    ListenSettings settings_;
};

// The root mean square of the samples (0 for none).
double rms_energy(const std::vector<int16_t>& samples);

}  // namespace korvelt
