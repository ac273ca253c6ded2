/*
 * Wraps a text in the nested candidates, content and parts of a generative-AI reply and queues it
 * as a 200 answer.
 */
#include "support/fake_assistant_services.h"

#include "util/json.h"

namespace korvelt::testing {

void FakeAssistantServices::answer_ai_text(const std::string& text, int hold_ms) {
    const Json reply = {{"candidates", Json::array({{{"content", {{"parts", Json::array({{{"text", text}}})}}}}})}};
    answer(AI_PATH, reply.dump(), 200, hold_ms);
}

}  // namespace korvelt::testing
