#pragma once
// The dedicated server's news of one tick, sorted by area of interest into batches.
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/json.hpp"

#include "net/message_list.hpp"
#include "net/player_pairs.hpp"
#include "net/sight_windows.hpp"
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
// A batch is packed once per occupied cell and shared by the players in it; a player
// whose sight changed (came into or went out of 16 tiles) or who sent a chat line gets
// that batch with its own entries spliced in, byte for byte what the whole batch would
// pack to. It also keeps who sees whom and the monster chunk each player was last told
// about. It knows nothing of the transport.
class EventBatcher {
public:
    using Json = engine::Json;

    static constexpr int GRID = 16;   // side of a grid cell, tiles
    static constexpr int AOI = 16;    // visibility radius (Chebyshev)
    static constexpr int VIEW = 24;   // radius of the monster list on entering a chunk
    static constexpr int CHUNK = 8;   // side of a monster chunk

    // What a tick sends: each batch as a message of _cl_batch (the head set with set_head(),
    // then the packed arguments: its four lists of positions, vitals, monster moves and
    // tagged entries) with the players it goes to.
    struct Tick : MessageList {
        size_t head = 0;
        // (viewer, seen) for every pair that came into sight this tick, each way once.
        std::vector<std::pair<int, int>> sighted;

        std::string_view args(size_t i) const { return message(i).substr(head); }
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
        // The same for many players, `out[i]` for `ids[i]` (rising); asked instead of
        // `vitals` when most of the roster moved. Unset: `vitals` alone.
        std::function<void(std::span<const int> ids, std::span<std::optional<std::array<double, 4>>> out)> all_vitals;
        // Appends the MonsterEntry list of the live monsters around a tile, packed; unset
        // without a world.
        std::function<void(Tile, int radius, std::string& out)> pack_monsters_near;
    };

    // "down" 0, "up" 1, "left" 2, "right" 3; anything else 0.
    static int dir_code(std::string_view dir);
    static const char* dir_name(int code);
    // The wire form of one monster: [id, mid, x, y, hp, hp_max, dir, level].
    static Json mon_entry(const NetMonster& m);
    // The same entry packed, the bytes mon_entry(m) packs to.
    static void put_mon_entry(std::string& out, const NetMonster& m);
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
    void forget_chunk(int id);
    bool idle() const { return events_.empty() && statq_.empty(); }
    // Who `id` currently sees, in rising order (for tests and tools).
    std::vector<int> seen_by(int id) const;
    // The roster players that stood within `radius` tiles of `t` at the last tick.
    std::vector<int> players_near(Tile t, int radius) const;

    // The bytes laid before each batch's arguments from the next tick on: the transport's
    // message head, so that thousands of batches need no copy each to become messages.
    void set_head(std::string_view head) { head_ = head; }
    // Builds the tick's batches for the roster and empties the queue. A list entry that
    // could not be sent (a non-finite number or bad text in a record) is left out. What
    // it returns holds until the next flush.
    const Tick& flush(const std::map<int, Spot>& roster, const Sources& src);

private:
    enum class Kind : uint8_t { pos, attack, vitals, mon_move, mon_op, global, chat };
    struct Event {
        Kind kind;
        int who = 0;
        Tile tile = NO_TILE;
        std::array<int32_t, 5> nums{};
        Json op;  // BatchOp of the monster, loot, node and chat kinds
    };
    using Chunk = std::pair<int32_t, int32_t>;
    // Packed elements of one list and how many there are.
    struct Packed {
        std::string bytes;
        size_t n = 0;
        void clear() { bytes.clear(), n = 0; }
    };
    // Where one cell's part of a tick-wide list lies: bytes and element count.
    struct Slice {
        size_t at = 0, size = 0, n = 0;
    };
    // The news of one grid cell: what reaches its 3 x 3 ring and what its 5 x 5 ring.
    struct NewsCell {
        int32_t cx, cy;
        Slice near_pos, near_st, near_list, far_mon, far_list;
    };
    // The tick-wide lists the cells' slices point into.
    struct NewsLists {
        std::string near_pos, near_st, near_list, far_mon, far_list;
    };
    struct Placed {
        int32_t cx, cy;
        uint32_t event;
    };
    // A roster player under its grid cell.
    struct Member {
        int32_t cx, cy;
        int id;
        uint32_t slot;
        Tile tile;
        int32_t dir;  // dir_code of its facing
    };
    // What one player gets beyond the batch of its cell.
    struct Extra {
        uint32_t slot = 0;  // the player's
        Packed pos, st, list;
    };
    // An entry for everyone; a chat line skips its sender.
    struct Global {
        size_t at, size;
        int except = 0;
    };
    // The four lists of a cell's shared batch, the last without the entries for everyone.
    struct Base {
        Packed pos, st, mon, list;
    };

    // Up to 5 whole numbers of 32 bits, packed.
    struct SmallPacked {
        uint8_t size = 0;
        char bytes[25];
        void set(const std::string& from);
    };
    // How a player shows to those who come to see it this tick: its position entry and,
    // when it has a combat state, its vitals entry. Packed once a tick, for every viewer:
    // a crowd stepping together brings thousands into sight of each other.
    struct Sighting {
        uint64_t tick = 0;
        SmallPacked pos, st;
    };

    // This tick's extras of the player in `slot`, made when it has none yet.
    Extra& extra(uint32_t slot);
    const Extra* extra_of(std::optional<uint32_t> slot) const;
    // Whether a player gets a batch of its own: it has extras or sent a chat line.
    bool own(std::optional<uint32_t> slot, int id) const;
    bool in_roster(int id) const { return std::binary_search(ids_.begin(), ids_.end(), id); }
    uint32_t slot_for(int id);
    // A player's vitals as the tick's source gives them, asked once a tick: many who move
    // may each come to see the same player.
    const std::optional<std::array<double, 4>>& vitals_of(uint32_t slot, int id, const Sources& src);
    // When most of the roster moved, every placed player's vitals are asked at once.
    void ask_all_vitals(const Sources& src);
    const Sighting& sighting(uint32_t slot, int id, const Sources& src);
    void gather(int32_t cx, int32_t cy);
    // Packs the gathered cell batch into the tick after the head, with `x` spliced in and,
    // for `id` other than 0, without that player's own chat lines; false (nothing packed)
    // when empty.
    bool put_batch(const Extra* x, int id);
    void put_own(std::optional<uint32_t> slot, int id);

    std::vector<Event> events_;
    std::vector<std::pair<int, std::array<double, 4>>> statq_;
    // Players forgotten since the last tick: how many vitals were queued when they went.
    std::unordered_map<int, size_t> forgot_at_;
    // Who sees whom: every player placed in a cell holds a slot. Sight goes both ways, so
    // each pair's two bits are set and cleared together.
    PlayerPairs sight_;
    // By slot: the monster chunk each player was last told about. A search by id cost a
    // walk of a tree far out of the cache for every mover.
    static constexpr Chunk NO_CHUNK{INT32_MIN, INT32_MIN};
    std::vector<Chunk> mon_chunk_;

    // Work space of a tick, kept so that a steady tick allocates nothing.
    Tick tick_;
    std::vector<Member> members_;  // by cell, then id
    std::vector<int> ids_;         // the roster's, rising
    std::vector<uint32_t> id_slots_;  // beside ids_: the slot of each placed in a cell, else NO_SLOT
    static constexpr uint32_t NO_SLOT = UINT32_MAX;
    std::vector<std::pair<int, Tile>> movers_;  // each mover's last tile, in the order they first moved
    std::unordered_map<int, size_t> mover_at_;
    std::vector<Placed> placed_;
    std::vector<NewsCell> news_;  // by cell
    NewsLists lists_;
    std::string global_bytes_;
    std::vector<Global> globals_;
    std::vector<int> senders_;  // sorted
    std::vector<Extra> extras_;  // the first extras_used_ are this tick's
    size_t extras_used_ = 0;
    static constexpr uint32_t NO_EXTRA = UINT32_MAX;
    std::vector<uint32_t> extra_at_;  // slot -> place in extras_ this tick, or NO_EXTRA
    std::vector<uint64_t> now_;        // the row a mover is given
    std::vector<uint32_t> member_at_;  // slot -> place in members_
    std::vector<std::optional<std::array<double, 4>>> vitals_;  // by slot, for this tick
    std::vector<uint8_t> vitals_seen_;
    std::vector<std::optional<std::array<double, 4>>> all_vitals_;  // beside ids_
    // Who stands in each mover's sight, built once a tick for all movers.
    SightWindows windows_;
    std::vector<SightWindows::Placed> placed_slots_;
    uint64_t ticks_ = 0;                 // flushes that built something
    std::vector<Sighting> sightings_;    // by slot, good for the tick they name
    std::string sighting_scratch_;

    std::vector<int> shared_;
    Base base_;
    std::string head_;
};

}  // namespace tavri
