#pragma once
// What the network service reads of the world screen on the authority.
#include <nlohmann/json.hpp>

namespace tavri {

// The world screen registers itself here while it lives (Net::world), so the
// authority can give a player entering the world the state everyone shares.
class NetWorld {
public:
    using Json = nlohmann::ordered_json;
    virtual ~NetWorld() = default;
    // The shared gathering nodes, as NodeState records.
    virtual Json snapshot_nodes() const = 0;
    // Every floor tile's loot, as FloorLootEntry records.
    virtual Json snapshot_loot() const = 0;
};

}  // namespace tavri
