#pragma once
// The fighting half of a load bot on the dedicated server.
#include <cstdint>
#include <map>
#include <optional>

#include "engine/core/connection_owner.hpp"
#include "net/net.hpp"

namespace tavri {

class BotMap;

// Keeps the monsters the server tells a bot about (near lists, spawns, steps, hit points,
// deaths), walks the bot along the walk grid next to the nearest living one it can reach
// and strikes it at a player's pace with an ordinary claim. It counts what a fight shows:
// monster steps, its own and others' hits on the monsters, the hurts it takes, the kills
// it sees and the rewards it gets.
class BotFighter {
public:
    using Json = Net::Json;
    static constexpr double HIT_EVERY = 1.1;
    static constexpr double CLAIM = 12;

    BotFighter(Net& net, const BotMap& map);

    // The step toward a target, or none when the bot stands next to one or reaches none.
    std::optional<Tile> step(Tile at);
    // The target when it stands next to `at`.
    std::optional<int64_t> in_reach(Tile at) const;
    // Strikes the target when it stands next to `at` and the pace allows.
    void strike(double dt, Tile at);
    void reset_figures();
    // The fight's figures, added to the bot's report.
    void report(Json& out) const;

private:
    struct Mon {
        Tile tile;
        double hp = 0;
        bool dead = false;
    };
    void upsert(const Json& entry);
    std::optional<int64_t> target(Tile at) const;

    std::optional<int64_t> chased_;  // the monster walked to

    Net& net_;
    const BotMap& map_;
    engine::ConnectionOwner conns_;
    std::map<int64_t, Mon> mons_;
    double hit_t_ = 0;
    int64_t moves_ = 0, own_hits_ = 0, others_hits_ = 0, hurts_ = 0, sent_ = 0;
    Json kills_ = Json::array(), rewards_ = Json::array(), fought_ = Json::array();
};

}  // namespace tavri
