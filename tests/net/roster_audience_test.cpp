// A leaver is struck from every record that held it and from nothing else, also past the
// first row word and when a newcomer is handed the leaver's slot.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "net/look_sync.hpp"
#include "net/roster_audience.hpp"

namespace tavri {
namespace {

std::vector<int> viewers_of(const RosterAudience& a, int subject) {
    std::vector<int> out;
    a.each_viewer(subject, [&out](int v) { out.push_back(v); });
    std::sort(out.begin(), out.end());
    return out;
}

TEST(RosterAudience, ALeaverGoesFromWhoHeldItAndWhatItHeldAndNothingElse) {
    RosterAudience a;
    // 150 players, so rows span three words and grow while being filled; each tells of
    // the next two and of player 1.
    const int n = 150;
    for (int v = 1; v <= n; ++v) {
        a.tell(v, v % n + 1);
        a.tell(v, (v + 1) % n + 1);
        if (v != 1) a.tell(v, 1);
    }
    EXPECT_FALSE(a.tell(5, 6)) << "told twice";

    std::vector<int> told;
    a.forget(1, &told);
    std::sort(told.begin(), told.end());
    std::vector<int> expected;
    for (int v = 2; v <= n; ++v) expected.push_back(v);
    EXPECT_EQ(told, expected);

    for (int v = 2; v <= n; ++v) {
        EXPECT_FALSE(a.knows(v, 1));
        // Those the leaver did not stand between keep what they held.
        const int next = v % n + 1, after = (v + 1) % n + 1;
        EXPECT_EQ(a.knows(v, next), next != 1) << v;
        EXPECT_EQ(a.knows(v, after), after != 1) << v;
    }
    EXPECT_EQ(viewers_of(a, 3), std::vector<int>({2})) << "player 1, told of 3, has left";
    EXPECT_EQ(viewers_of(a, 100), std::vector<int>({98, 99}));

    // A newcomer takes the free slot and holds nothing of the leaver's.
    a.tell(500, 100);
    EXPECT_EQ(viewers_of(a, 100), std::vector<int>({98, 99, 500}));
    EXPECT_EQ(viewers_of(a, 500), std::vector<int>{});
    for (int s = 2; s <= n; ++s) EXPECT_EQ(a.knows(500, s), s == 100) << s;

    // Building a roster afresh drops what the viewer held, not who holds it.
    a.tell(100, 500);
    a.forget_told(500);
    EXPECT_EQ(viewers_of(a, 100), std::vector<int>({98, 99}));
    EXPECT_EQ(viewers_of(a, 500), std::vector<int>({100}));
}

TEST(LookSync, ALeaversSlotGoesToANewcomerWithNoneOfItsRecords) {
    LookSync s;
    for (int id = 1; id <= 70; ++id) s.changed(id);
    for (int v = 1; v <= 70; ++v)
        for (int id = 1; id <= 70; ++id)
            if (v != id) s.told(v, id);
    ASSERT_EQ(s.told_records(), 70u * 69u);
    s.forget(70);
    EXPECT_EQ(s.told_records(), 69u * 68u);
    s.changed(71);  // the newcomer's own look
    EXPECT_TRUE(s.stale(71, 1)) << "told nothing yet";
    EXPECT_TRUE(s.stale(1, 71));
    s.told(71, 1);
    EXPECT_FALSE(s.stale(71, 1));
    EXPECT_TRUE(s.stale(71, 2));
    EXPECT_FALSE(s.stale(2, 1));
    EXPECT_EQ(s.told_records(), 69u * 68u + 1u);
}

}  // namespace
}  // namespace tavri
