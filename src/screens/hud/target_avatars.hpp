#pragma once
// Where the target panel reads another player: by peer id, from the world's table of
// avatars, each time it looks. A player who left is simply not found, so the panel never
// holds on to an avatar that was freed.
#include <optional>
#include <string>

#include "engine/core/json.hpp"

namespace tavri {

class TargetAvatars {
public:
    struct Player {
        std::string pname;
        int64_t level = 0;  // 0 until sent
        bool pvp = false;
        engine::Json info_data = engine::Json::object();  // the peer record, look included
        double hp = -1, hp_max = -1;                       // -1 until sent
    };
    virtual ~TargetAvatars() = default;
    // The avatar of that peer as it is now; nothing once it is gone.
    virtual std::optional<Player> player(int peer) const = 0;
};

}  // namespace tavri
