// A record packed after steps must be the bytes the whole record packs to, whatever the
// step changed in the sizes of its values and wherever the two values lie.
#include <gtest/gtest.h>

#include <string>

#include "net/packed_records.hpp"

namespace tavri {
namespace {

using Json = engine::Json;

std::string whole(const Json& j) {
    std::string out;
    Json::to_msgpack(j, out);
    return out;
}

Json record_with_keys(int extra) {
    Json r = {{"name", "Melati"}, {"tile", Json::array({3, 4})}, {"look", {{"hair", "red"}, {"cls", "wizard"}}}};
    for (int i = 0; i < extra; ++i) r["k" + std::to_string(i)] = i * 1000;
    r["dir"] = "up";
    r[std::string(40, 'z')] = std::string(300, 'q');  // a long key and value
    return r;
}

TEST(PackedRecords, AfterStepsEqualsTheWholeRecordPacked) {
    // Few keys and more than a small map holds; "dir" after "tile" and before it.
    Json dir_first = {{"dir", "left"}, {"hp", 5}, {"tile", Json::array({0, 0})}};
    for (Json r : {record_with_keys(0), record_with_keys(20), dir_first}) {
        SCOPED_TRACE(r.dump().substr(0, 60));
        PackedRecords packed;
        ASSERT_EQ(packed.of(1, r), whole(r));
        // Each step changes how many bytes the values take.
        const Json steps[][2] = {{Json::array({300, 4}), "right"},  {Json::array({-40000, 127}), "up"},
                                 {Json::array({2, 2}), "down"},     {Json::array({70000, -1}), "left"},
                                 {Json::array({70000, -1}), "left"}};
        for (const auto& [tile, dir] : steps) {
            r["tile"] = tile;
            r["dir"] = dir;
            packed.moved(1);
            ASSERT_EQ(packed.of(1, r), whole(r)) << tile.dump() << " " << dir.dump();
        }
        // A change of anything else packs the whole record again.
        r["hp"] = 99;
        packed.changed(1);
        ASSERT_EQ(packed.of(1, r), whole(r));
        r["tile"] = Json::array({8, 9});
        packed.moved(1);
        EXPECT_EQ(packed.of(1, r), whole(r));
    }
}

TEST(PackedRecords, AStepThatAddsThePlaceKeysPacksItAllAgain) {
    PackedRecords packed;
    Json r = {{"name", "Budi"}};
    ASSERT_EQ(packed.of(2, r), whole(r));
    r["tile"] = Json::array({1, 1});
    r["dir"] = "down";
    packed.moved(2);
    EXPECT_EQ(packed.of(2, r), whole(r));
    r["tile"] = Json::array({1, 2});
    packed.moved(2);
    EXPECT_EQ(packed.of(2, r), whole(r));
}

}  // namespace
}  // namespace tavri
