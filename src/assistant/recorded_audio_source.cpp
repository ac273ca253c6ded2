/*
 * Plays a loaded clip through the audio source interface as if it were being captured live. load()
 * chooses the decoder by content, open() rewinds and takes a fresh pacer, and each read() copies
 * the next block and then lets the pacer hold it back until its sound would have been heard.
 * open() has to come before read().
 */
#include "assistant/recorded_audio_source.h"

#include <thread>

#include "util/safe_file.h"

namespace korvelt {

RecordedAudioSource::Pacer RecordedAudioSource::real_time() {
    // The clock starts with the first wait after open, which comes right after it.
    return [start = std::chrono::steady_clock::time_point{}](std::chrono::duration<double> played) mutable {
        const auto now = std::chrono::steady_clock::now();
        if (start == std::chrono::steady_clock::time_point{}) start = now;
        // Sleeps until a point counted from the start, not for one block's length, so small delays
        // do not add up: with blocks of 1600 frames at 16000 Hz, the third wait ends 0.3 s after
        // the start.
        std::this_thread::sleep_until(start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(played));
    };
}

RecordedAudioSource::Pacer RecordedAudioSource::instant() {
    return [](std::chrono::duration<double>) {};
}

RecordedAudioSource::RecordedAudioSource(AudioClip clip, Pacer pacer) : clip_(std::move(clip)), pacer_(std::move(pacer)) {}

AudioClip RecordedAudioSource::load(const std::filesystem::path& file) {
    try {
        const std::string bytes = read_text_file(file);
        // The first four bytes decide, not the file's extension; whatever lacks the FLAC marker is
        // tried as WAV.
        return bytes.compare(0, 4, "fLaC") == 0 ? decode_flac(bytes) : decode_wav(bytes);
    } catch (const std::exception& e) {
        throw AudioError("recording " + file.string() + ": " + e.what());
    }
}

void RecordedAudioSource::open() {
    position_ = 0;
    started_pacer_ = pacer_;  // a fresh copy: each opening starts its own clock
    open_ = true;
}

std::vector<int16_t> RecordedAudioSource::read(size_t frames) {
    if (!open_) throw AudioError("the recording is not open");
    // Zero-filled, so a block that runs past the clip's end is silent there: with 100 samples
    // left, a read of 160 ends in 60 zeros.
    std::vector<int16_t> block(frames, 0);
    for (size_t i = 0; i < frames && position_ + i < clip_.samples.size(); ++i) block[i] = clip_.samples[position_ + i];
    // Moves on by the full block even past the end, so that the silence is paced like the
    // recording.
    position_ += frames;
    started_pacer_(std::chrono::duration<double>(static_cast<double>(position_) / clip_.sample_rate));
    return block;
}

}  // namespace korvelt
