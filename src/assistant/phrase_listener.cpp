/*
 * Cuts one phrase out of a sound stream by comparing each block's energy with a threshold that
 * follows the room. Calling adjust_for_ambient_noise first lets listen start from a threshold
 * fitted to the room instead of the preset one. Time is counted in blocks of 1024 samples, 0.064 s
 * each at 16 kHz.
 */
#include "assistant/phrase_listener.h"

#include <cmath>
#include <deque>

namespace korvelt {

double rms_energy(const std::vector<int16_t>& samples) {
    if (samples.empty()) return 0;
    double sum = 0;
    for (const int16_t s : samples) sum += static_cast<double>(s) * s;
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

// An asymmetric moving average: the threshold settles `ratio` above the room's energy.
void PhraseListener::follow_room(double energy, double seconds_per_buffer) {
    // The power scales the per-second damping to one block. At 0.064 s, 0.15 becomes about 0.886,
    // so a threshold of 300 in a room of energy 100 moves to about 283, on its way to 150.
    const double damping = std::pow(settings_.damping, seconds_per_buffer);
    settings_.energy_threshold = settings_.energy_threshold * damping + energy * settings_.ratio * (1 - damping);
}

void PhraseListener::adjust_for_ambient_noise(AudioSource& source, double seconds) {
    const double seconds_per_buffer = static_cast<double>(CHUNK) / source.sample_rate();
    // With blocks of 0.064 s, 0.8 s allows 12 of them, as a 13th would reach 0.832 s.
    for (double elapsed = seconds_per_buffer; elapsed <= seconds; elapsed += seconds_per_buffer)
        follow_room(rms_energy(source.read(CHUNK)), seconds_per_buffer);
}

AudioClip PhraseListener::listen(AudioSource& source, double timeout, double phrase_time_limit) {
    const double seconds_per_buffer = static_cast<double>(CHUNK) / source.sample_rate();
    const auto buffers = [&](double seconds) { return static_cast<size_t>(std::ceil(seconds / seconds_per_buffer)); };
    const size_t pause_buffers = buffers(settings_.pause_threshold);
    const size_t phrase_buffers = buffers(settings_.phrase_threshold);
    // At 16 kHz the default settings give 40, 5 and 24 blocks; a phrase ended by its 41st quiet
    // block then loses 17 of them in the final trim.
    const size_t quiet_buffers = buffers(settings_.non_speaking_duration);

    std::deque<std::vector<int16_t>> frames;
    // Not reset when a short noise is rejected, so all tries share one timeout.
    double elapsed = 0;
    size_t pause_count = 0;
    for (;;) {
        // Quiet before the phrase: only the last few blocks are kept.
        frames.clear();
        std::vector<int16_t> block;
        for (;;) {
            elapsed += seconds_per_buffer;
            if (elapsed > timeout) throw ListenTimeout("listening timed out while waiting for a phrase to start");
            block = source.read(CHUNK);
            if (block.empty()) break;
            frames.push_back(block);
            if (frames.size() > quiet_buffers) frames.pop_front();
            const double energy = rms_energy(block);
            if (energy > settings_.energy_threshold) break;
            // Only quiet blocks before a phrase move the threshold, so speech cannot raise it.
            follow_room(energy, seconds_per_buffer);
        }
        // The phrase, until a long pause, the limit or the end of the sound.
        pause_count = 0;
        // The block that began the phrase is not counted: 3 loud blocks after it and then 41 quiet
        // ones leave 44 - 41 = 3, short of the 5 needed, and listening starts over.
        size_t phrase_count = 0;
        const double phrase_start = elapsed;
        while (!block.empty()) {
            elapsed += seconds_per_buffer;
            if (elapsed - phrase_start > phrase_time_limit) break;
            block = source.read(CHUNK);
            if (block.empty()) break;
            frames.push_back(block);
            ++phrase_count;
            pause_count = rms_energy(block) > settings_.energy_threshold ? 0 : pause_count + 1;
            if (pause_count > pause_buffers) break;
        }
        // A click or a cough is no phrase: listen again.
        if (phrase_count - pause_count >= phrase_buffers || block.empty()) break;
    }
    // Of the pause at the end only the quiet margin stays.
    for (size_t i = quiet_buffers; i < pause_count && !frames.empty(); ++i) frames.pop_back();
    AudioClip clip{{}, source.sample_rate()};
    for (const auto& f : frames) clip.samples.insert(clip.samples.end(), f.begin(), f.end());
    return clip;
}

}  // namespace korvelt
