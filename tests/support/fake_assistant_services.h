#pragma once
// The assistant's two web services for one test: the scripted HTTP service answers the
// generative-AI service under AI_PATH and the speech service under SPEECH_PATH. While it
// runs, KORVELT_AI_URL and KORVELT_SPEECH_URL name it and both keys hold test values.

#include <string>

#include "support/fake_http_service.h"
#include "support/scoped_env.h"

namespace korvelt::testing {

class FakeAssistantServices : public FakeHttpService {
public:
    static constexpr const char* AI_PATH = "/ai/v1beta/models/flash:generateContent";
    static constexpr const char* SPEECH_PATH = "/speech/v2/recognize";
    static constexpr const char* AI_KEY = "ai-test-key-7f3a";
    static constexpr const char* SPEECH_KEY = "speech-test-key-91c2";

    FakeAssistantServices()
        : ai_url_(origin() + AI_PATH),
          speech_url_(origin() + SPEECH_PATH),
          settings_{{"KORVELT_AI_URL", ai_url_},
                    {"KORVELT_AI_API_KEY", AI_KEY},
                    {"KORVELT_SPEECH_URL", speech_url_},
                    {"KORVELT_SPEECH_API_KEY", SPEECH_KEY}} {}

    const std::string& ai_url() const { return ai_url_; }
    const std::string& speech_url() const { return speech_url_; }

    // The AI service's reply carrying `text` as the model's answer, sent `hold_ms` late.
    void answer_ai_text(const std::string& text, int hold_ms = 0);

private:
    std::string ai_url_, speech_url_;
    ScopedEnv settings_[4];
};

}  // namespace korvelt::testing
