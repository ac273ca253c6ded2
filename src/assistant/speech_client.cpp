/*
 * Sends a recorded phrase to a web speech service and picks the best transcript out of the answer.
 * recognize_speech encodes the clip, posts it in one exchange and hands the body to
 * transcript_of_reply, which reads it line by line. Two exception types keep the outcomes apart:
 * NoTranscript when the reply holds no usable text, SpeechRequestError when the request fails or
 * the reply cannot be parsed.
 */
#include "assistant/speech_client.h"

#include "net/http_client.h"
#include "net/redaction.h"
#include "util/convert.h"
#include "util/json_text.h"
#include "util/settings.h"

namespace korvelt {

SpeechService SpeechService::from_settings() {
    // Names only the address and the key, so wait keeps its default of 20 seconds.
    return {settings::get("KORVELT_SPEECH_URL"), settings::get("KORVELT_SPEECH_API_KEY")};
}

std::string speech_request_url(const std::string& url, const std::string& language) {
    // A query has to stand before any fragment, so everything from '#' on is cut. Without one,
    // find gives npos and substr keeps the whole text.
    std::string out = url.substr(0, url.find('#'));
    if (out.find('?') == std::string::npos)
        out += '?';
    else if (out.back() != '?' && out.back() != '&')
        out += '&';
    // "/ask" becomes "/ask?lang=de", and "/ask?x=1" becomes "/ask?x=1&lang=de".
    return out + "lang=" + language;
}

namespace {

// An alternative's confidence; one that names none ranks below every one that does.
double confidence(const Json& alternative) {
    const auto value = alternative.find("confidence");
    return value != alternative.end() && value->is_number() ? value->get<double>() : -1.0;
}

}  // namespace

std::string transcript_of_reply(const std::string& body) {
    for (const std::string_view line : split_lines(body)) {
        if (py_strip(line).empty()) continue;
        Json reply;
        try {
            reply = parse_json(line);
        } catch (const JsonTextError& e) {
            throw SpeechRequestError(std::string("the speech reply is no JSON: ") + e.what());
        }
        // A line without results, such as one with an empty "result" list, is passed over, so that
        // a later line can still supply the transcript.
        if (!reply.is_object() || !reply.contains("result") || !reply["result"].is_array() || reply["result"].empty())
            continue;
        const Json& result = reply["result"][0];
        if (!result.is_object() || !result.contains("alternative") || !result["alternative"].is_array()) continue;
        const Json* best = nullptr;
        for (const Json& alternative : result["alternative"]) {
            if (!alternative.is_object() || !alternative.contains("transcript") || !alternative["transcript"].is_string())
                continue;
            // Strictly greater, so the earlier one wins a tie: of 0.7, 0.9 and 0.9 the second is
            // taken, and when none names a confidence all count as -1 and the first stays.
            if (!best || confidence(alternative) > confidence(*best)) best = &alternative;
        }
        // The first line with a usable alternative ends the search; lines after it are not even
        // parsed.
        if (best) return (*best)["transcript"].get<std::string>();
    }
    throw NoTranscript("no transcript");
}

std::string recognize_speech(const AudioClip& clip, const std::string& language, const SpeechService& service) {
    // Only the address is required; a missing key just leaves its header out.
    if (!service.url) throw SpeechRequestError("no speech service address is set (KORVELT_SPEECH_URL)");
    net::HttpRequest request;
    request.method = "POST";
    request.url = speech_request_url(*service.url, language);
    request.body = encode_flac(clip);
    request.headers.push_back("Content-Type: audio/x-flac; rate=" + std::to_string(clip.sample_rate));
    if (service.key) request.headers.push_back("x-goog-api-key: " + *service.key);
    request.timeout = service.wait;
    const net::HttpResponse response = net::http_exchange(request);
    if (!response.answered)
        throw SpeechRequestError("recognition request failed: " + net::redacted(response.error, request.url, service.key));
    if (response.status >= 400)
        throw SpeechRequestError("recognition request failed: HTTP error " + std::to_string(response.status));
    return transcript_of_reply(response.body);
}

}  // namespace korvelt
