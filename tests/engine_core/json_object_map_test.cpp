// Big JSON objects find their keys through an index; it must agree with the key list
// through every kind of change, and never change the order keys were written in.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/json.hpp"

namespace engine {
namespace {

std::string key(int i) { return std::to_string(i / 100) + "_" + std::to_string(i % 100); }

// Every key of `j` is found at its own place, and a key it lacks is not found.
void expect_consistent(const Json& j) {
    size_t i = 0;
    for (auto it = j.begin(); it != j.end(); ++it, ++i) {
        auto found = j.find(it.key());
        ASSERT_NE(found, j.end()) << it.key();
        EXPECT_EQ(std::distance(j.begin(), found), static_cast<std::ptrdiff_t>(i)) << it.key();
    }
    EXPECT_EQ(j.find("absent"), j.end());
    EXPECT_FALSE(j.contains("absent"));
}

TEST(JsonObjectMapTest, ABigObjectKeepsItsOrderAndFindsEveryKeyThroughEveryChange) {
    Json j = Json::object();
    for (int i = 1999; i >= 0; --i) j[key(i)] = i;
    ASSERT_EQ(j.size(), 2000u);
    EXPECT_EQ(j.begin().key(), key(1999)) << "written order, not sorted";
    expect_consistent(j);
    j[key(5)] = -5;  // an existing key is replaced, not added
    EXPECT_EQ(j.size(), 2000u);
    EXPECT_EQ(j[key(5)], -5);

    // Removals shift the keys after them.
    EXPECT_EQ(j.erase(key(1999)), 1u);
    EXPECT_EQ(j.erase(key(1999)), 0u);
    j.erase(j.find(key(1000)));
    expect_consistent(j);
    EXPECT_EQ(j.size(), 1998u);
    j[key(1999)] = 1;
    EXPECT_EQ(std::prev(j.end()).key(), key(1999));
    expect_consistent(j);

    // Copies, moves, merges and text round trips.
    Json copy = j;
    copy["extra"] = true;
    expect_consistent(copy);
    EXPECT_FALSE(j.contains("extra"));
    Json moved = std::move(copy);
    expect_consistent(moved);
    Json merged = Json::object();
    merged.update(moved);
    expect_consistent(merged);
    EXPECT_EQ(merged, moved);
    const std::optional<Json> back = parse_json(dump_compact(moved));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, moved);
    expect_consistent(*back);
    EXPECT_EQ(back->begin().key(), moved.begin().key());

    j.clear();
    EXPECT_TRUE(j.empty());
    EXPECT_FALSE(j.contains(key(5)));
    for (int i = 0; i < 40; ++i) j[key(i)] = i;
    expect_consistent(j);
}

TEST(JsonObjectMapTest, ObjectsBuiltFromAListOfPairsAreSearchedRight) {
    std::vector<std::pair<const std::string, Json>> cells;
    for (int i = 0; i < 300; ++i) cells.emplace_back(key(i), i);
    Json j = Json::object();
    j.get_ref<Json::object_t&>() = Json::object_t(cells.begin(), cells.end());
    expect_consistent(j);
    EXPECT_EQ(j.at(key(299)), 299);
    EXPECT_THROW((void)j.at("absent"), Json::out_of_range);
    j.erase(j.begin(), std::next(j.begin(), 100));
    EXPECT_EQ(j.begin().key(), key(100));
    expect_consistent(j);
}

TEST(JsonObjectMapTest, AGrowingObjectMovesWhatItHoldsInsteadOfCopyingIt) {
    // The values stay where they were built: an object holding a whole warehouse must not
    // copy the warehouse each time it grows by a key.
    using Add = void (*)(Json&, const std::string&, int);
    const std::pair<const char*, Add> ways[] = {
        {"keyed", [](Json& j, const std::string& k, int i) { j[k] = Json::array({i}); }},
        {"emplace", [](Json& j, const std::string& k, int i) { j.emplace(k, Json::array({i})); }},
        {"insert", [](Json& j, const std::string& k, int i) { j.get_ref<Json::object_t&>().insert({k, Json::array({i})}); }},
    };
    for (const auto& [way, add] : ways) {
        Json j = Json::object();
        j["whs"] = Json::array({1, 2, 3});
        const Json* cell = &j["whs"][0];
        for (int i = 0; i < 100; ++i) add(j, key(i), i);
        EXPECT_EQ(&j["whs"][0], cell) << way;
        EXPECT_EQ(j["whs"], Json::array({1, 2, 3})) << way;
        EXPECT_EQ(j[key(99)], Json::array({99})) << way;
        expect_consistent(j);
    }
}

}  // namespace
}  // namespace engine
