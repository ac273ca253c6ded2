#pragma once
// The web speech-recognition service: one phrase as FLAC to KORVELT_SPEECH_URL with its
// language, the best transcript back. The key (KORVELT_SPEECH_API_KEY) travels in the
// "x-goog-api-key" header, never in the address.

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>

#include "assistant/audio_codec.h"

namespace korvelt {

struct SpeechService {
    std::optional<std::string> url;
    std::optional<std::string> key;
    std::chrono::milliseconds wait{20000};  // for the whole request

    static SpeechService from_settings();
};

// The service heard nothing it could write down.
class NoTranscript : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The request failed or the reply was unreadable; the text holds neither key nor query.
class SpeechRequestError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The address asked: the setting with "lang=<language>" added to its query.
std::string speech_request_url(const std::string& url, const std::string& language);

// The transcript of the reply's lines: of the first result with alternatives, the most
// confident alternative (the first when none says). Throws NoTranscript when no line has
// one, SpeechRequestError for a line that is no JSON.
std::string transcript_of_reply(const std::string& body);

std::string recognize_speech(const AudioClip& clip, const std::string& language, const SpeechService& service);

}  // namespace korvelt
