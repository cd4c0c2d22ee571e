// The square of sight as bit rows against a plain distance test: edges of the square,
// several players on one column or row, negative and far tiles, and slots spread over
// several words.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <random>
#include <vector>

#include "net/sight_windows.hpp"

namespace tavri {
namespace {

std::vector<uint32_t> slots_in(const std::vector<uint64_t>& row) {
    std::vector<uint32_t> out;
    for (size_t w = 0; w < row.size(); ++w)
        for (unsigned b = 0; b < 64; ++b)
            if ((row[w] >> b) & 1) out.push_back(static_cast<uint32_t>(w * 64 + b));
    return out;
}

std::vector<uint32_t> near_by_distance(const std::vector<SightWindows::Placed>& placed, Tile t, int radius) {
    std::vector<uint32_t> out;
    for (const auto& p : placed)
        if (std::max(std::llabs(int64_t{p.tile.x} - t.x), std::llabs(int64_t{p.tile.y} - t.y)) <= radius) out.push_back(p.slot);
    std::sort(out.begin(), out.end());
    return out;
}

TEST(SightWindows, FindsExactlyThoseWithinTheSquare) {
    struct Case {
        int players, spread, x0, y0;
        size_t words;
    };
    // A crowd on few columns, a wide field, tiles around zero, and tiles at the far ends of
    // 32 bits, where a bound one past the square must not wrap.
    for (const Case c : {Case{40, 6, 0, 0, 1}, Case{300, 120, 0, 0, 8}, Case{200, 40, -20, -20, 4},
                         Case{100, 30, INT_MAX - 29, INT_MIN, 2}}) {
        SCOPED_TRACE(testing::Message() << "players " << c.players << " spread " << c.spread);
        std::mt19937 rng(11);
        std::vector<SightWindows::Placed> placed;
        std::vector<uint32_t> slots(c.words * 64);
        for (uint32_t s = 0; s < slots.size(); ++s) slots[s] = s;
        std::shuffle(slots.begin(), slots.end(), rng);
        for (int i = 0; i < c.players; ++i)
            placed.push_back({{static_cast<int32_t>(int64_t{c.x0} + static_cast<int>(rng() % c.spread)),
                               static_cast<int32_t>(int64_t{c.y0} + static_cast<int>(rng() % c.spread))},
                              slots[i]});
        SightWindows w;
        w.build(placed, c.words);
        std::vector<uint64_t> row(c.words);
        // From every player, and from tiles just outside the crowd.
        std::vector<Tile> from;
        for (const auto& p : placed) from.push_back(p.tile);
        for (int k = 0; k < 20; ++k)
            from.push_back({static_cast<int32_t>(int64_t{c.x0} + static_cast<int>(rng() % (c.spread + 40)) - 20),
                            static_cast<int32_t>(int64_t{c.y0} + static_cast<int>(rng() % (c.spread + 40)) - 20)});
        for (const Tile t : from)
            for (const int radius : {0, 1, 16}) {
                if (int64_t{t.x} + radius > INT_MAX || int64_t{t.y} - radius < INT_MIN) continue;
                w.within(t, radius, row.data());
                ASSERT_EQ(slots_in(row), near_by_distance(placed, t, radius)) << "at " << t.x << "," << t.y << " radius " << radius;
            }
    }
}

TEST(SightWindows, NobodyPlacedSeesNobody) {
    SightWindows w;
    w.build({}, 2);
    std::vector<uint64_t> row(2, ~uint64_t{0});
    w.within({5, 5}, 16, row.data());
    EXPECT_EQ(slots_in(row), std::vector<uint32_t>{});
}

}  // namespace
}  // namespace tavri
