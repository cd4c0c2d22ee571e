#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "monster_fixture.hpp"
#include "world/monster_cells.hpp"

namespace tavri {
namespace {

using engine::Cell;

class MonsterCellsTest : public test::MonsterTest {
protected:
    // The monsters around `c` the index gives, by their cells, sorted.
    std::vector<Cell> around(Cell c, int radius) {
        std::vector<WorldMonster*> found;
        w->monster_cells().around(c, radius, found);
        std::vector<Cell> out;
        for (WorldMonster* m : found) out.push_back(m->cell());
        std::sort(out.begin(), out.end(), [](Cell a, Cell b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
        return out;
    }
};

TEST_F(MonsterCellsTest, AroundFindsTheLiveMonstersWithinTheSquareWhereverTheyWalked) {
    open({std::string(40, '.'), std::string(40, '.'), std::string(40, '.'), std::string(40, '.'),
          std::string(40, '.'), std::string(40, '.')});
    add({5, 1});
    add({8, 1});
    add({8, 3});
    add({15, 0});
    for (int x = 20; x < 40; ++x) add({x, 5});  // enough filed cells that small squares go cell by cell
    Monster* dead = add({6, 2});
    Monster* walker = add({19, 3});
    ASSERT_NE(w->monster_at({6, 2}), nullptr);  // filed
    dead->take_damage(1e9);
    walker->net_move({9, 2}, "left");  // filed anew under the cell it stepped onto

    struct Case {
        Cell c;
        int radius;
        std::vector<Cell> want;
    };
    // Squares of up to as many cells as are filed are looked up cell by cell, wider ones
    // through the filed cells.
    const std::vector<Case> cases = {
        {{5, 1}, 0, {{5, 1}}},
        {{6, 2}, 0, {}},
        {{6, 1}, 1, {{5, 1}}},
        {{7, 2}, 1, {{8, 1}, {8, 3}}},
        {{7, 2}, 2, {{5, 1}, {8, 1}, {8, 3}, {9, 2}}},
        {{19, 5}, 1, {{20, 5}}},
        {{19, 3}, 1, {}},
        {{12, 0}, 3, {{9, 2}, {15, 0}}},
        {{0, 0}, 16, {{5, 1}, {8, 1}, {8, 3}, {9, 2}, {15, 0}}},
        {{60, 5}, 21, {{39, 5}}},
    };
    for (const Case& k : cases) EXPECT_EQ(around(k.c, k.radius), k.want) << k.c.x << "," << k.c.y << " r" << k.radius;
}

}  // namespace
}  // namespace tavri
