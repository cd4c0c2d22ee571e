// The id table against a plain map: runs of ids sharing a home, emptied from the middle,
// must still find every id that stays and none that left.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <random>
#include <vector>

#include "net/id_slots.hpp"

namespace tavri {
namespace {

TEST(IdSlots, FindsWhatStaysAfterAnyMixOfPutsAndErases) {
    struct Case {
        int ids;  // drawn from 1..ids, so that runs form and break
        int steps;
    };
    for (const Case c : {Case{8, 400}, Case{60, 5000}, Case{3000, 40000}}) {
        SCOPED_TRACE(testing::Message() << "ids " << c.ids);
        std::mt19937 rng(5);
        IdSlots t;
        std::map<int, uint32_t> model;
        uint32_t next = 0;
        for (int step = 0; step < c.steps; ++step) {
            const int id = static_cast<int>(rng() % c.ids) + 1;
            if (model.contains(id)) {
                t.erase(id);
                model.erase(id);
            } else {
                t.put(id, next);
                model[id] = next++;
            }
            if (step % 97 == 0 || c.ids < 100) {
                for (int k = 1; k <= c.ids; ++k) {
                    const auto want = model.contains(k) ? std::optional<uint32_t>(model[k]) : std::nullopt;
                    ASSERT_EQ(t.find(k), want) << "id " << k << " after step " << step;
                }
                ASSERT_EQ(t.size(), model.size());
            }
        }
    }
}

TEST(IdSlots, AnyIdIsAKeyAndClearForgetsAll) {
    IdSlots t;
    for (const int id : {0, -1, INT_MIN, INT_MAX, 7}) t.put(id, static_cast<uint32_t>(id & 0xff));
    EXPECT_EQ(t.find(INT_MIN), 0u);
    EXPECT_EQ(t.find(-1), 0xffu);
    t.erase(0);
    EXPECT_FALSE(t.find(0));
    EXPECT_EQ(t.find(INT_MAX), 0xffu);
    t.erase(12345);  // never put
    EXPECT_EQ(t.size(), 4u);
    t.clear();
    EXPECT_FALSE(t.find(7));
    EXPECT_EQ(t.size(), 0u);
}

}  // namespace
}  // namespace tavri
