/*
 * Records 16-bit mono sound from the default input device with blocking reads. open() brings
 * PortAudio up, then opens and starts a stream; read() pulls blocks of samples from it, and
 * close() undoes those steps in reverse order. One process-wide mutex covers open() and close(),
 * as all sources share the library's set-up state. Failures while opening or reading reach the
 * caller as AudioError, apart from an input overflow.
 */
#include "assistant/portaudio_source.h"

#include <portaudio.h>

#include <mutex>
#include <string>

namespace korvelt {

namespace {

// PortAudio's set-up and tear-down are not safe from two threads at once, and two dictation
// runs may overlap.
std::recursive_mutex g_portaudio;

AudioError audio_error(const char* what, PaError code) {
    return AudioError(std::string(what) + ": " + Pa_GetErrorText(code));
}

}  // namespace

void PortAudioSource::open() {
    // The call to close() below takes this lock again on the same thread, which is why the mutex
    // is recursive; a plain one would deadlock.
    const std::lock_guard lock(g_portaudio);
    close();
    if (const PaError code = Pa_Initialize(); code != paNoError) throw audio_error("audio system", code);
    // Set only after a successful Pa_Initialize, so that close() matches it with exactly one
    // Pa_Terminate.
    initialized_ = true;
    PaStreamParameters input{};
    input.device = Pa_GetDefaultInputDevice();
    if (input.device == paNoDevice) {
        close();
        throw AudioError("no default input device");
    }
    input.channelCount = 1;
    input.sampleFormat = paInt16;
    input.suggestedLatency = Pa_GetDeviceInfo(input.device)->defaultLowInputLatency;
    PaStream* stream = nullptr;
    // Without a callback PortAudio opens the stream in blocking mode, which Pa_ReadStream needs.
    PaError code = Pa_OpenStream(&stream, &input, nullptr, DICTATION_SAMPLE_RATE, paFramesPerBufferUnspecified,
                                 paClipOff, nullptr, nullptr);
    if (code == paNoError) {
        // Stored before the start, so that close() below also releases a stream that opened but
        // would not start.
        stream_ = stream;
        code = Pa_StartStream(stream);
    }
    if (code != paNoError) {
        close();
        throw audio_error("microphone", code);
    }
}

std::vector<int16_t> PortAudioSource::read(size_t frames) {
    if (!stream_) throw AudioError("the microphone is not open");
    std::vector<int16_t> block(frames);
    const PaError code = Pa_ReadStream(stream_, block.data(), static_cast<unsigned long>(frames));
    // An overflow only means that some sound was lost while we were busy.
    if (code != paNoError && code != paInputOverflowed) throw audio_error("microphone", code);
    return block;
}

void PortAudioSource::close() {
    const std::lock_guard lock(g_portaudio);
    if (stream_) {
        Pa_StopStream(stream_);
        Pa_CloseStream(stream_);
        stream_ = nullptr;
    }
    if (initialized_) {
        Pa_Terminate();
        initialized_ = false;
    }
}

}  // namespace korvelt
