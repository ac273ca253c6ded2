#pragma once
// Voice dictation: one spoken phrase from the microphone, written down by the speech
// service, replaces the prompt box's text. Each run is a worker of its own; what it shows
// goes to the GUI thread in the order of its steps, so the ring ends on READY.

#include <functional>
#include <memory>
#include <string>

#include "assistant/audio_source.h"
#include "assistant/speech_client.h"

namespace korvelt {

class DictationHost {
public:
    virtual ~DictationHost() = default;
    // Any thread.
    virtual void log_message(const std::string& message, const std::string& level) = 0;
    // Hands fn to the GUI thread; calls of one thread run in order.
    virtual void post(std::function<void()> fn) = 0;
    // The rest run on the GUI thread. The status ring, when the window has one.
    virtual void update_ring(const std::string& text, bool active) = 0;
    // Replaces the prompt box's whole text; throws when the box is gone. Does nothing when
    // no prompt dialog was ever opened.
    virtual void write_prompt_box(const std::string& text) = 0;
};

struct DictationDevices {
    std::function<std::unique_ptr<AudioSource>()> microphone;
    SpeechService speech;
};

// The run, on the calling thread: capture (standard error silenced meanwhile), recognition
// in "de-DE", delivery, and one log line for every outcome.
void run_dictation(DictationHost& host, const DictationDevices& devices);

// Starts run_dictation on a detached worker and returns at once. The host must outlive it.
void start_dictation(DictationHost& host, DictationDevices devices);

}  // namespace korvelt
