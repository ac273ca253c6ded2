#include "support/fake_assistant_services.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "peers/hex_text.h"
#include "util/json.h"

namespace korvelt::testing {

FakeAssistantServices::FakeAssistantServices() {
    peer_ = std::make_unique<PeerProcess>(
        std::vector<std::string>{KORVELT_FAKE_ASSISTANT_SERVICES_BINARY, "--host", "127.0.0.1"});
    const std::string first = peer_->read_line();
    int port = 0;
    if (std::sscanf(first.c_str(), "listening http=%d", &port) != 1)
        ADD_FAILURE() << "the assistant services stand-in did not start: " << first;
    const std::string origin = "http://127.0.0.1:" + std::to_string(port);
    ai_url_ = origin + AI_PATH;
    speech_url_ = origin + SPEECH_PATH;
    settings_.push_back(std::make_unique<ScopedEnv>("KORVELT_AI_URL", ai_url_));
    settings_.push_back(std::make_unique<ScopedEnv>("KORVELT_AI_API_KEY", AI_KEY));
    settings_.push_back(std::make_unique<ScopedEnv>("KORVELT_SPEECH_URL", speech_url_));
    settings_.push_back(std::make_unique<ScopedEnv>("KORVELT_SPEECH_API_KEY", SPEECH_KEY));
}

void FakeAssistantServices::answer(const std::string& path, const std::string& body, int status, int hold_ms) {
    peer_->command("answer " + path + " " + std::to_string(status) + " " + hex_text(body) + " " +
                   std::to_string(hold_ms));
}

void FakeAssistantServices::answer_ai_text(const std::string& text) {
    const Json reply = {{"candidates", Json::array({{{"content", {{"parts", Json::array({{{"text", text}}})}}}}})}};
    answer(AI_PATH, reply.dump());
}

std::vector<ServiceRequest> FakeAssistantServices::requests() {
    std::vector<ServiceRequest> out;
    for (const std::string& line : peer_->command("dump")) {
        std::istringstream in(line);
        std::string word;
        std::string fields[5];
        if (!(in >> word) || word != "request") continue;
        for (std::string& field : fields) in >> field;
        out.push_back({bytes_of_hex(fields[0]), bytes_of_hex(fields[1]), bytes_of_hex(fields[2]),
                       bytes_of_hex(fields[3]), bytes_of_hex(fields[4])});
    }
    return out;
}

}  // namespace korvelt::testing
