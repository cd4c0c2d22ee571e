#pragma once
// What the world screen needs of a monster on its map: its cell, whether it is dead, its
// think-and-act step, its definition (name, defence, weaknesses, attack element), hits
// from the player and the targeted flag. Monsters and the copies driven by the server
// derive from it.
#include <cstdint>

#include "engine/core/cell.hpp"
#include "engine/core/json.hpp"
#include "engine/core/node.hpp"

namespace tavri {

class WorldMonster : public engine::Node {
public:
    using engine::Node::Node;
    virtual engine::Cell cell() const = 0;
    virtual bool dead() const = 0;
    virtual void tick(double dt) = 0;
    // The definition in force (level scaling included).
    virtual const engine::Json& definition() const = 0;
    // Applies a hit; true when the monster is dead afterwards.
    virtual bool take_damage(double damage) = 0;
    // The local player targets it or lets go.
    virtual void set_targeted(bool on) = 0;
    // Network id of a server monster or its copy; 0 for a monster of this process.
    virtual int64_t net_id() const { return 0; }
};

}  // namespace tavri
