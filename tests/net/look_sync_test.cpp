// Who still holds an old look of whom, and that a leaver takes every record of it along,
// whether it was the one told or the one told of.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "net/look_sync.hpp"

namespace tavri {
namespace {

TEST(LookSync, AChangeIsStaleOnlyForViewersNotToldOfIt) {
    LookSync s;
    s.entered(1);
    s.entered(2);
    s.changed(7);
    EXPECT_TRUE(s.stale(1, 7));
    EXPECT_TRUE(s.stale(2, 7));
    s.told(1, 7);
    EXPECT_FALSE(s.stale(1, 7));
    EXPECT_TRUE(s.stale(2, 7));
    // A later change is news again for the one told of the earlier one.
    s.changed(7);
    EXPECT_TRUE(s.stale(1, 7));
    // Entering after a change takes it in with the roster.
    s.entered(2);
    EXPECT_FALSE(s.stale(2, 7));
}

// A crowd coming into sight of one player is asked about at once.
TEST(LookSync, ManyViewersOfOneRecordAreAnsweredAsEachAlone) {
    LookSync s;
    s.entered(1);
    s.entered(2);
    s.changed(7);
    s.entered(3);  // after the change: holds it
    s.told(1, 7);
    const std::vector<int> viewers = {1, 2, 3, 4};  // 4 never entered
    std::vector<uint8_t> out(viewers.size(), 0);
    s.or_stale(viewers, 7, out);
    for (size_t i = 0; i < viewers.size(); ++i) EXPECT_EQ(bool(out[i]), s.stale(viewers[i], 7)) << viewers[i];
    EXPECT_EQ(out, (std::vector<uint8_t>{0, 1, 0, 1}));
    // What was marked already stays marked.
    std::vector<uint8_t> kept = {1, 0, 1, 0};
    s.told_everyone(7);
    s.or_stale(viewers, 7, kept);
    EXPECT_EQ(kept, (std::vector<uint8_t>{1, 0, 1, 0}));
    s.changed(7);
    s.told(std::vector<int>{2, 4}, 7);
    EXPECT_TRUE(s.stale(1, 7));
    EXPECT_FALSE(s.stale(2, 7));
    EXPECT_FALSE(s.stale(4, 7));
}

TEST(LookSync, ALeaverTakesEveryRecordOfItAlongAsViewerAndAsTheOneToldOf) {
    LookSync s;
    for (int viewer : {1, 2, 3}) s.entered(viewer);
    for (int id : {1, 2, 3}) s.changed(id);
    for (int viewer : {1, 2, 3})
        for (int id : {1, 2, 3})
            if (viewer != id) s.told(viewer, id);
    ASSERT_EQ(s.told_records(), 6u);

    s.forget(2);  // told of 1 and 3, and told of by both
    EXPECT_EQ(s.told_records(), 2u);
    EXPECT_FALSE(s.stale(1, 3));
    EXPECT_FALSE(s.stale(3, 1));
    EXPECT_FALSE(s.stale(1, 2)) << "a leaver's change is nobody's news";

    // Entering again strikes what the viewer was told before, from both sides.
    s.entered(1);
    EXPECT_EQ(s.told_records(), 1u);
    s.forget(3);
    s.forget(1);
    EXPECT_EQ(s.told_records(), 0u);
}

}  // namespace
}  // namespace tavri
