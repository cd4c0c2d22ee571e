#include "world/monster_cells.hpp"

#include <algorithm>

#include "world/monster.hpp"

namespace tavri {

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
    cells_[m.tile].push_back(*gone);
    from.erase(gone);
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

}  // namespace tavri
