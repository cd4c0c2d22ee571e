#pragma once
// Base of objects that receive signals: connections made with such an owner are cut when
// the owner is destroyed, so no handler ever runs on a dead receiver.
#include <vector>

#include "engine/core/connection.hpp"

namespace engine {

class ConnectionOwner {
public:
    ConnectionOwner() = default;
    ConnectionOwner(const ConnectionOwner&) = delete;
    ConnectionOwner& operator=(const ConnectionOwner&) = delete;
    virtual ~ConnectionOwner() { disconnect_owned(); }

    void own_connection(Connection c) {
        // Drop handles of connections that already ended (one-shots, dead emitters).
        if (owned_.size() >= prune_at_) {
            std::erase_if(owned_, [](const Connection& k) { return !k.connected(); });
            prune_at_ = owned_.size() * 2 + 16;
        }
        owned_.push_back(std::move(c));
    }
    void disconnect_owned() {
        auto list = std::move(owned_);
        owned_.clear();
        for (auto& c : list) c.disconnect();
    }

private:
    std::vector<Connection> owned_;
    size_t prune_at_ = 16;
};

}  // namespace engine
