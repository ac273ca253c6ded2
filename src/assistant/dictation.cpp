/*
 * Runs one dictation from microphone to prompt box. capture_phrase records on the calling thread,
 * recognize_speech turns the clip into text there too, and changes to the ring and the prompt box
 * are posted to the host. Failures in capture and recognition travel as exceptions to
 * run_dictation, which picks the log line.
 */
#include "assistant/dictation.h"

#include "assistant/phrase_listener.h"
#include "util/stderr_silencer.h"
#include "util/worker.h"

namespace korvelt {

namespace {

constexpr double CALIBRATION_SECONDS = 0.8;
constexpr double LISTEN_TIMEOUT_SECONDS = 7;
constexpr double PHRASE_LIMIT_SECONDS = 25;
constexpr const char* RECOGNITION_LANGUAGE = "de-DE";

constexpr const char* MICROPHONE_ERROR = "[ERROR] Microphone error: ";
constexpr const char* AUDIO_UNREACHABLE =
    "[WARN] ⚠️ Audio hardware unreachable (JACK server not running). Please type command manually.";

// The microphone is closed however the capture ends.
struct OpenMicrophone {
    // If open throws, the destructor does not run, so this guard calls close only for a source
    // that opened.
    explicit OpenMicrophone(AudioSource& source) : source(source) { source.open(); }
    ~OpenMicrophone() { source.close(); }
    AudioSource& source;
};

AudioClip capture_phrase(const DictationDevices& devices) {
    PhraseListener listener;
    // Declared before the source and the microphone guard, so it is destroyed after them and
    // closing the device is silenced too.
    const StderrSilencer silenced;  // audio libraries report their device probing there
    if (!devices.microphone) throw AudioError("no audio capture");
    const std::unique_ptr<AudioSource> source = devices.microphone();
    if (!source) throw AudioError("no audio capture");
    const OpenMicrophone microphone(*source);
    listener.adjust_for_ambient_noise(*source, CALIBRATION_SECONDS);
    return listener.listen(*source, LISTEN_TIMEOUT_SECONDS, PHRASE_LIMIT_SECONDS);
}

void deliver(DictationHost& host, const std::string& transcript) {
    // The lambda may run after this function has returned, so it holds its own copy of the text.
    // run_dictation's handlers cannot catch what it throws later, hence the try inside.
    host.post([&host, transcript] {
        try {
            host.write_prompt_box(transcript);
            host.log_message("[AI] Recognized: \"" + transcript + "\"", "info");
        } catch (const std::exception& e) {
            host.log_message(MICROPHONE_ERROR + std::string(e.what()), "err");
        }
    });
}

}  // namespace

void run_dictation(DictationHost& host, const DictationDevices& devices) {
    host.post([&host] { host.update_ring("LOADING", true); });
    host.log_message("[INFO] 🎙️ AI is initializing audio interface. Please speak...", "info");
    try {
        const AudioClip phrase = capture_phrase(devices);
        host.log_message("[INFO] 🤖 Translating speech to text...", "info");
        deliver(host, recognize_speech(phrase, RECOGNITION_LANGUAGE, devices.speech));
    } catch (const ListenTimeout&) {
        host.log_message("[WARN] 🎙️ Timeout. No audio received.", "warn");
    } catch (const NoTranscript&) {
        host.log_message("[WARN] 🤖 AI could not understand your voice.", "warn");
    } catch (const AudioError&) {
        host.log_message(AUDIO_UNREACHABLE, "warn");
    } catch (const StderrSilencerError&) {
        host.log_message(AUDIO_UNREACHABLE, "warn");
    } catch (const std::exception& e) {
        host.log_message(MICROPHONE_ERROR + std::string(e.what()), "err");
    }
    // Posted after the try block from the same thread, so it follows the transcript and also comes
    // after a handled failure.
    host.post([&host] { host.update_ring("READY", false); });
}

void start_dictation(DictationHost& host, DictationDevices devices) {
    // The worker owns the devices, while the host is held by reference only.
    start_worker("dictation", [&host, devices = std::move(devices)] { run_dictation(host, devices); });
}

}  // namespace korvelt
