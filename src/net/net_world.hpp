#pragma once
// What the network service reads of the world screen on the authority.
#include <string>

#include "engine/core/json.hpp"

#include "net/tile.hpp"

namespace tavri {

// The world screen registers itself here while it lives (Net::world), so the
// authority can give a player entering the world the state everyone shares and
// apply its clients' shared news (floor loot, harvest hits) to its own world.
class NetWorld {
public:
    using Json = engine::Json;
    virtual ~NetWorld() = default;
    // The shared gathering nodes, as NodeState records.
    virtual Json snapshot_nodes() const = 0;
    // The same list packed, appended to `out`: the same bytes as snapshot_nodes() packed.
    virtual void pack_snapshot_nodes(std::string& out) const { Json::to_msgpack(snapshot_nodes(), out); }
    // Every floor tile's loot, as FloorLootEntry records.
    virtual Json snapshot_loot() const = 0;
    // The TileLootEntry list of one floor tile (empty when nothing lies there).
    virtual Json loot_items_at(Tile /*tile*/) const { return Json::array(); }
    // MonsterEntry of every live monster within `radius` tiles (Chebyshev) of a tile.
    virtual Json monsters_near(Tile /*tile*/, int /*radius*/) const { return Json::array(); }
    // The same list packed, appended to `out`: the same bytes as monsters_near() packed.
    virtual void pack_monsters_near(Tile tile, int radius, std::string& out) const {
        Json::to_msgpack(monsters_near(tile, radius), out);
    }
    // One harvest hit on a shared node; the gathering announces the node's new state.
    virtual void node_hit(Tile /*cell*/) {}
    // The rented lands' owner map; null without a rented-land service.
    virtual Json land_owners() const { return nullptr; }
};

}  // namespace tavri
