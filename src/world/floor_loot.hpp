#pragma once
// Items lying on the world's floor: per tile an ordered list of stacks that never merge,
// dropped by monsters, players, PvP deaths and bags that overflowed. It draws them on the
// border layer, hands them to the bag on pick-up (respecting the owner lock), keeps them in
// the floor loot file where this peer is the authority, and keeps every peer of a network
// game on the same floor by sending a changed tile whole.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/item_sparkle.hpp"
#include "engine/core/cell.hpp"
#include "engine/core/json.hpp"
#include "engine/core/rng.hpp"
#include "engine/core/scoped_connection.hpp"
#include "net/rpc_router.hpp"
#include "world/floor_loot_file.hpp"
#include "world/floor_stack.hpp"
#include "world/world_layers.hpp"

namespace tavri {

class World;

// The lock and durability a drop may carry; the defaults are an unlocked plain stack.
struct FloorLootExtra {
    std::string owner;
    int64_t until = 0;
    int dur = -1;
};

class FloorLoot {
public:
    static constexpr double POLL_EVERY = 1.5;
    static constexpr int64_t OWN_DROP_QUIET_MS = 1500;
    static constexpr int DROP_SOUND_RANGE = 8;
    static constexpr int SOUND_PICKUP = 6, SOUND_DROP = 14;
    static constexpr float ICON_SCALE = 0.7f;

    using Floor = FloorLootFile::Floor;

    using Extra = FloorLootExtra;

    explicit FloorLoot(World& world, FloorLootFile file = {}, engine::Rng& rng = engine::global_rng());
    ~FloorLoot();

    // Puts a new stack at the end of the tile's list; nothing for a count below 1. With
    // `save` the file is written and the tile sent; a caller dropping many stacks at once
    // passes false and calls save_loot() and net_send_loot() once afterwards.
    void drop_loot(engine::Cell tile, int64_t id, int64_t count, bool save = true, const Extra& extra = {});
    // The stacks on the player's tile, in order; empty while the player is dead.
    std::vector<FloorStack> floor_items() const;
    // One stack of the player's tile by its index (not while dead or under a window).
    void pickup_floor(int index);
    // The tile's stacks (index -1) or one of them into the bag.
    void pickup_at(engine::Cell tile, int index = -1);
    void save_loot();
    void load_loot();
    // Offline: re-reads the file when another copy of the game changed it.
    void poll_loot(double dt);
    void net_send_loot(engine::Cell tile);
    // Every stack as a file entry, for a player entering a networked world.
    engine::Json loot_snapshot() const;
    // The tile's stacks as wire lists; an empty list for an empty tile.
    engine::Json loot_items_at(engine::Cell tile) const;
    // A tile replaced by the authority or, on the authority, by a peer.
    void net_loot_changed(engine::Cell tile, const engine::Json& items);
    // Entering a networked world: the authority's floor replaces the local one.
    void net_snapshot(const engine::Json& nodes, const engine::Json& entries);
    // The bag screen's drop of a slot (count -1: the whole stack).
    void on_drop_requested(int slot, int64_t count = -1);
    // The rare drops a monster of `level` killed on `tile` yields; empty outside a dungeon floor.
    std::vector<int64_t> floor_rare_drops(engine::Cell tile, int64_t level);

    // In a networked world: tiles and snapshots from the authority become the floor; a LAN
    // host also takes the tiles of its players and passes them on to the others.
    void connect_net();

    // Once per frame: the offline poll and the icon overlays.
    void process(double dt);
    // Draws the stacks inside the view (map pixels); the world's border level calls it.
    void draw(engine::Canvas& canvas, const engine::Rect& view) const;

    const Floor& floor() const { return loot_; }
    int64_t seen_mtime() const { return seen_mtime_; }

    // Reaching what lives above the world.
    struct Hooks {
        // The "rare_drops" setting of the generated dungeon floor holding the tile; null
        // outside one.
        std::function<engine::Json(engine::Cell)> rare_drops_at;
        // Gathering node states of a snapshot.
        std::function<void(const engine::Json&)> apply_nodes;
        // After a bag drop: whether the slot is empty now (the bag screen refreshes).
        std::function<void(int slot, bool emptied)> bag_dropped;
    };
    Hooks hooks;

private:
    bool authority_writes() const;
    static bool known(int64_t id);
    void set_tile(engine::Cell tile, std::vector<FloorStack> stacks);
    void replace_all(Floor floor);
    void float_over_player(const std::string& text, engine::Color color, int size);
    void await_answer(engine::Cell tile, engine::Json before, std::map<int64_t, int64_t> taken);
    void settle_take(engine::Cell tile, const std::vector<FloorStack>& server_list);

    // Online pick-ups the server has not answered yet, per tile. It answers every change
    // once: with the new list in its batch, or, refusing, with the list it keeps. When all
    // are answered, what it kept on the floor beyond our own view leaves the bag again.
    struct PendingTakes {
        std::vector<engine::Json> lists;  // the tile's list before the first take, then after each
        std::map<int64_t, int64_t> taken;
        size_t answered = 0;
        int64_t since_ms = 0;
    };
    static constexpr int64_t TAKE_ANSWER_MS = 5000;

    World& world_;
    FloorLootFile file_;
    engine::Rng& rng_;
    Floor loot_;
    // One icon overlay per stack, in the order of the tile's list (none on the server).
    std::map<engine::Cell, std::vector<ItemSparkle>, FloorLootFile::CellOrder> sparkles_;
    int64_t last_drop_ms_;
    int64_t seen_mtime_ = 0;
    double poll_acc_ = 0;
    WorldLayers::Handle painter_;
    std::vector<engine::ScopedConnection> net_links_;
    std::map<engine::Cell, PendingTakes, FloorLootFile::CellOrder> pending_takes_;
};

}  // namespace tavri
