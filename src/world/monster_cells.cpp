/*
 * Keeps the monsters filed by cell, so that asking about one cell or a square need not walk the
 * whole list. at() and around() rebuild the index when it is stale, and refile() moves a single
 * monster in between. Since a filed entry may lag behind, each hit is checked again for a valid
 * reference, life and its present cell.
 */
#include "world/monster_cells.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "world/monster.hpp"

namespace tavri {

// Notices a list that has grown, shrunk or moved in memory; the pointer is only compared.
bool MonsterCells::stale() const { return !built_ || list_.size() != size_ || list_.data() != data_; }

void MonsterCells::rebuild() {
    cells_.clear();
    filed_.clear();
    others_.clear();
    for (const engine::NodeRef& r : list_) {
        if (auto* m = r.as<Monster>()) {
            cells_[m->tile].push_back({r, m});
            filed_[m] = m->tile;
        } else if (r.as<WorldMonster>()) {
            // refile() takes only a Monster, so other kinds are asked for their cell at each look.
            others_.push_back(r);
        }
    }
    size_ = list_.size();
    data_ = list_.data();
    built_ = true;
}

void MonsterCells::refile(Monster& m) {
    if (stale()) return;  // the next look files everyone afresh
    auto it = filed_.find(&m);
    if (it == filed_.end() || it->second == m.tile) return;
    auto& from = cells_[it->second];
    auto gone = std::find_if(from.begin(), from.end(), [&](const Entry& e) { return e.m == &m; });
    if (gone == from.end()) return;
    // Copied before it is erased; the two lists differ, as an unchanged cell has returned above.
    cells_[m.tile].push_back(*gone);
    from.erase(gone);
    // Empty lists go, so the size of cells_ stays the number of occupied cells that around()
    // compares with.
    if (from.empty()) cells_.erase(it->second);
    it->second = m.tile;
}

WorldMonster* MonsterCells::at(engine::Cell c) {
    if (stale()) rebuild();
    if (auto it = cells_.find(c); it != cells_.end())
        for (const Entry& e : it->second)
            if (e.ref.valid() && !e.m->dead() && e.m->tile == c) return e.m;
    for (const engine::NodeRef& r : others_)
        if (auto* m = r.as<WorldMonster>(); m && !m->dead() && m->cell() == c) return m;
    return nullptr;
}

// Appends to `out` without clearing it, and includes a monster standing at the centre, so chase()
// skips itself.
void MonsterCells::around(engine::Cell c, int radius, std::vector<WorldMonster*>& out) {
    if (stale()) rebuild();
    auto near = [&](engine::Cell t) { return std::max(std::abs(t.x - c.x), std::abs(t.y - c.y)) <= radius; };
    auto take = [&](const std::vector<Entry>& list) {
        for (const Entry& e : list)
            if (e.ref.valid() && !e.m->dead() && near(e.m->tile)) out.push_back(e.m);
    };
    // Radius 6 makes 13 * 13 = 169 lookups; with 40 occupied cells those are walked instead. 64
    // bits keep a large radius from overflowing.
    const int64_t side = 2 * int64_t{radius} + 1;
    if (side * side > static_cast<int64_t>(cells_.size())) {
        // A wide square holds more cells than there are filed ones: look at those instead.
        for (const auto& [cell, list] : cells_)
            if (near(cell)) take(list);
    } else {
        for (int x = c.x - radius; x <= c.x + radius; ++x)
            for (int y = c.y - radius; y <= c.y + radius; ++y)
                if (auto it = cells_.find({x, y}); it != cells_.end()) take(it->second);
    }
    for (const engine::NodeRef& r : others_)
        if (auto* m = r.as<WorldMonster>(); m && !m->dead() && near(m->cell())) out.push_back(m);
}

}  // namespace tavri
