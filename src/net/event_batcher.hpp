#pragma once
// The dedicated server's news of one tick, sorted by area of interest into batches.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/json.hpp"

#include "net/tile.hpp"

namespace tavri {

// One monster of the server's world as the batches name it.
struct NetMonster {
    int64_t id = 0;   // network id
    std::string mid;  // key of the monster table
    Tile tile;
    double hp = 0, hp_max = 0;
    std::string dir = "down";
    int64_t level = 0;  // the scaled definition's level; 0 when unscaled
};

// Collects what happened in the world during one 0.1 s tick (positions, attacks,
// vitals, monster news, loot, nodes, chat) and, at the tick, builds what each player
// gets: news about players reaches the 3 x 3 cells of 16 x 16 tiles around where it
// happened, news about monsters the 5 x 5 cells, and loot, nodes and chat everyone.
// A batch is built once per occupied cell and shared by the players in it; only the
// players whose sight changed (came into or went out of 16 tiles) or who sent a chat
// line get their own copy. It also keeps who sees whom and the monster chunk each
// player was last told about. It knows nothing of the transport.
class EventBatcher {
public:
    using Json = engine::Json;

    static constexpr int GRID = 16;   // side of a grid cell, tiles
    static constexpr int AOI = 16;    // visibility radius (Chebyshev)
    static constexpr int VIEW = 24;   // radius of the monster list on entering a chunk
    static constexpr int CHUNK = 8;   // side of a monster chunk

    // One entry of a batch's list, packed once a tick however many batches hold it.
    struct Op {
        Json json;
        std::string packed;  // its MessagePack bytes
    };
    // The four lists of _cl_batch; the entries of the last are the tick's ops.
    struct Batch {
        std::vector<int32_t> pos, st, mon;
        std::vector<uint32_t> list;  // indexes into Tick::ops
        bool empty() const { return pos.empty() && st.empty() && mon.empty() && list.empty(); }
    };
    // One batch and the players who get it.
    struct Delivery {
        Batch batch;
        std::vector<int> to;
    };
    // What a tick sends: its batches and the list entries they share.
    struct Tick {
        std::vector<Op> ops;
        std::vector<Delivery> deliveries;
        Json list(const Batch& b) const;
        // _cl_batch's arguments, as JSON and as the MessagePack array the JSON packs to.
        Json args(const Batch& b) const;
        std::string packed_args(const Batch& b) const;
    };
    // Where a roster player stands and faces; players without a tile are in no cell.
    struct Spot {
        Tile tile = NO_TILE;
        std::string dir = "down";
    };
    // What the tick reads beyond the queue.
    struct Sources {
        // A player's vitals when its session has a combat state.
        std::function<std::optional<std::array<double, 4>>(int)> vitals;
        // MonsterEntry list of the live monsters around a tile; unset without a world.
        std::function<Json(Tile, int radius)> monsters_near;
    };

    // "down" 0, "up" 1, "left" 2, "right" 3; anything else 0.
    static int dir_code(std::string_view dir);
    static const char* dir_name(int code);
    // The wire form of one monster: [id, mid, x, y, hp, hp_max, dir, level].
    static Json mon_entry(const NetMonster& m);
    // Nearest whole number, halves away from zero, kept within 32 bits.
    static int32_t round32(double v);
    // Floor division, so tile -1 lies in cell -1.
    static int32_t cell_of(int32_t v, int side);

    // --- news, queued until the tick ------------------------------------------------
    void pos(int id, Tile tile, std::string_view dir, bool moving);
    void attack(int id, Tile at);
    // The latest vitals of a player; a newer call replaces an older one.
    void vitals(int id, double hp, double mp, double hp_max, double mp_max);
    void mon_moved(const NetMonster& m);
    void mon_spawned(const NetMonster& m);
    void mon_attack(const NetMonster& m, Tile face);
    void mon_hp(const NetMonster& m, int by, double dmg);
    void mon_died(const NetMonster& m, int by);
    void loot(Tile tile, const Json& items);
    void node(std::string_view op, const Json& record);
    void chat(int from_id, std::string_view from_name, std::string_view text);

    // A player who left: who saw it, what it saw and its chunk are forgotten.
    void forget(int id);
    // A player entering the world gets the monsters around its next position.
    void forget_chunk(int id) { mon_chunk_.erase(id); }
    bool idle() const { return events_.empty() && statq_.empty(); }
    // Who `id` currently sees, in rising order (for tests and tools).
    const std::vector<int>* seen_by(int id) const;

    // Builds the tick's batches for the roster and empties the queue. A list entry that
    // could not be sent (a non-finite number or bad text in a record) is left out.
    Tick flush(const std::map<int, Spot>& roster, const Sources& src);

private:
    enum class Kind : uint8_t { pos, attack, vitals, mon_move, mon_op, global, chat };
    struct Event {
        Kind kind;
        int who = 0;
        Tile tile = NO_TILE;
        std::array<int32_t, 5> nums{};
        Json op;  // BatchOp of the tagged kinds
    };
    using Chunk = std::pair<int32_t, int32_t>;

    std::vector<Event> events_;
    std::map<int, std::array<double, 4>> statq_;
    std::unordered_map<int, std::vector<int>> vis_;  // sorted
    std::map<int, Chunk> mon_chunk_;
};

}  // namespace tavri
