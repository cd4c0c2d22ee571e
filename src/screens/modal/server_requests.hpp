#pragma once
// What a screen asks of the dedicated server: whether this game is a client of one, and a
// request by operation name whose answer comes back later on the main loop. The world
// gives the screens one over the network service; tests give them a recording fake.
#include <functional>
#include <string>

#include "engine/core/json.hpp"

namespace tavri {

class ServerRequests {
public:
    struct Reply {
        bool ok = false;
        std::string msg;
        engine::Json data = engine::Json::object();
    };
    using Answer = std::function<void(const Reply&)>;

    virtual ~ServerRequests() = default;
    virtual bool is_client_online() const = 0;
    // `answer` runs once, later; a screen guards it against being freed meanwhile.
    virtual void request(const std::string& op, const engine::Json& args, Answer answer) = 0;
    // The next save of the character goes to the server at once, not at its usual turn.
    virtual void save_at_once() {}
};

}  // namespace tavri
