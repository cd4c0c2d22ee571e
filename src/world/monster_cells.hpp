#pragma once
// The world's monsters filed by the cell they stand on, so "who stands here" is one look
// instead of a walk over every monster. Monsters of this process re-file themselves when
// their cell changes; the filing is made afresh whenever the world's monster list grew
// or shrank. Other kinds of WorldMonster (whose cell nobody reports) are kept aside and
// looked at one by one.
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/core/cell.hpp"
#include "engine/core/node_ref.hpp"

namespace tavri {

class Monster;
class WorldMonster;

class MonsterCells {
public:
    explicit MonsterCells(const std::vector<engine::NodeRef>& list) : list_(list) {}

    // The first live monster of the list standing on `c`, or null.
    WorldMonster* at(engine::Cell c);
    // Adds every live monster standing within Chebyshev `radius` of `c` to `out`, in no
    // particular order.
    void around(engine::Cell c, int radius, std::vector<WorldMonster*>& out);
    // The monster's cell may have changed: it is filed under its current one.
    void refile(Monster& m);
    // A monster left the list (or will): everyone is filed afresh at the next look.
    void forget() { built_ = false; }

private:
    struct Entry {
        engine::NodeRef ref;
        Monster* m;
    };
    void rebuild();
    bool stale() const;

    const std::vector<engine::NodeRef>& list_;
    std::unordered_map<engine::Cell, std::vector<Entry>> cells_;
    std::unordered_map<const Monster*, engine::Cell> filed_;
    std::vector<engine::NodeRef> others_;
    size_t size_ = 0;
    const engine::NodeRef* data_ = nullptr;
    bool built_ = false;
};

}  // namespace tavri
