#pragma once
// A dedicated server for screen tests: it keeps every request with its answer callback and
// answers only when the test says so, online or not as the test sets it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/modal/server_requests.hpp"

namespace tavri::test {

class RecordingServer : public ServerRequests {
public:
    bool online = true;
    struct Sent {
        std::string op;
        engine::Json args;
        Answer answer;
    };
    std::vector<Sent> sent;
    bool is_client_online() const override { return online; }
    void request(const std::string& op, const engine::Json& args, Answer answer) override {
        sent.push_back({op, args, std::move(answer)});
    }
    // Answers the latest request.
    void answer(bool ok, const std::string& msg, engine::Json data = engine::Json::object()) {
        ASSERT_FALSE(sent.empty());
        sent.back().answer({ok, msg, std::move(data)});
    }
};

}  // namespace tavri::test
