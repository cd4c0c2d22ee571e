#pragma once

#include <string>
#include <string_view>

#include "engine/core/json.hpp"
#include "net/tile.hpp"

namespace tavri {

class RuleContext;
struct PlayerSession;

// The dedicated server's checks of a player's steps, chat lines, harvest hits and
// floor-loot changes, before Net lets them take effect. Rates are token buckets in the
// session; positions are tested against the world's map (walkable tiles, shortest
// four-way paths, dungeon gates and the start tile). A line that stalls delivers what the
// player did meanwhile in one burst: the step and chat buckets then also hold what the quiet
// stretch would have refilled, so the burst passes while no more than the rate over the
// whole stretch does. A movement answer is "" (accept),
// "skip" (ignore), "lag:..." (correct without blame) or a violation to log; the others
// answer with the cleaned text or yes/no.
class ActionChecks {
public:
    static constexpr double CORRECTION_HOLD = 4.0;
    static constexpr double SPEED_MEMORY = 30.0;
    static constexpr double BUCKET_FLOOR = -1.0;
    static constexpr int REACH = 2;          // harvest and loot reach, tiles
    static constexpr size_t LOOT_MAX = 40;   // entries on one tile
    static constexpr int GATE_IN = 2, GATE_OUT = 4;
    // The game reports its place at least every 1.5 s: a longer silence is a stalled line.
    static constexpr double QUIET_MIN = 3.0;
    // The transport gives a line up after at most 60 s without an answer: no longer stall
    // is real.
    static constexpr double QUIET_MAX = 60.0;
    // How long after a stall the reports it held up may still be arriving.
    static constexpr double CATCH_UP = 5.0;

    explicit ActionChecks(RuleContext& core) : core_(core) {}

    std::string check_move(int peer, Tile tile);
    std::string check_chat(int peer, std::string_view text);
    bool check_node_hit(int peer, Tile cell);
    // A refused change leaves the client's bag ahead of the server's copy: the session's
    // change number moves on, so the save that carries it is refused too.
    bool check_loot(int peer, Tile tile, const engine::Json& items, const engine::Json& current);

    // "(x, y)", as the cheat log writes tiles.
    static std::string tile_text(Tile t);
    // The tile the session's accepted save holds; none when it holds no place.
    static Tile saved_tile(const PlayerSession* s);

private:
    std::string entering(PlayerSession& s, Tile tile) const;
    bool walkable_for(const PlayerSession& s, Tile t) const;
    bool reachable(const PlayerSession& s, Tile from, Tile to, int64_t dist) const;
    bool jump_allowed(Tile from, Tile to) const;
    bool loot_allowed(PlayerSession& s, int peer, Tile tile, const engine::Json& items, const engine::Json& current);
    std::string foreign_lock_taken(std::string_view me, const engine::Json& current, const engine::Json& items) const;
    // Notes a report's arrival, and the stall before it when there was one.
    void heard(PlayerSession& s) const;
    // Seconds of a stall that just ended, whose held-up reports may still be arriving; else 0.
    double stall(const PlayerSession& s) const;
    // Refills a bucket of `size` at `rate` per second, holding more by what `stall` seconds
    // would have refilled; the time becomes now.
    void refill(double& tokens, double& at, double size, double rate, double stall = 0) const;

    RuleContext& core_;
};

}  // namespace tavri
