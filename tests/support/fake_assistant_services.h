#pragma once
// Runs the assistant's service stand-ins (tests/peers/fake_assistant_services) on a free
// 127.0.0.1 port for one test. While it runs, KORVELT_AI_URL and KORVELT_SPEECH_URL name it
// and both keys hold test values.

#include <memory>
#include <string>
#include <vector>

#include "support/peer_process.h"
#include "support/scoped_env.h"

namespace korvelt::testing {

struct ServiceRequest {
    std::string method, target, content_type, api_key, body;
};

class FakeAssistantServices {
public:
    static constexpr const char* AI_PATH = "/ai/v1beta/models/flash:generateContent";
    static constexpr const char* SPEECH_PATH = "/speech/v2/recognize";
    static constexpr const char* AI_KEY = "ai-test-key-7f3a";
    static constexpr const char* SPEECH_KEY = "speech-test-key-91c2";

    // Fails the test when it does not come up.
    FakeAssistantServices();

    const std::string& ai_url() const { return ai_url_; }
    const std::string& speech_url() const { return speech_url_; }

    // Queued for the path; the last one queued repeats. `hold_ms`: sent that much later.
    void answer(const std::string& path, const std::string& body, int status = 200, int hold_ms = 0);
    // The AI service's reply carrying `text` as the model's answer.
    void answer_ai_text(const std::string& text);
    std::vector<ServiceRequest> requests();
    // Answers and recorded requests cleared.
    void reset() { peer_->command("reset"); }

private:
    std::unique_ptr<PeerProcess> peer_;
    std::string ai_url_, speech_url_;
    std::vector<std::unique_ptr<ScopedEnv>> settings_;
};

}  // namespace korvelt::testing
