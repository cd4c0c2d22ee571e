#pragma once
// What the world screen needs of a monster on its map: its cell, whether it is dead, and
// its think-and-act step. Monsters and the copies driven by the server derive from it.
#include "engine/core/cell.hpp"
#include "engine/core/node.hpp"

namespace tavri {

class WorldMonster : public engine::Node {
public:
    using engine::Node::Node;
    virtual engine::Cell cell() const = 0;
    virtual bool dead() const = 0;
    virtual void tick(double dt) = 0;
};

}  // namespace tavri
