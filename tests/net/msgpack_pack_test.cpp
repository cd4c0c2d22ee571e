// Batches are packed without building their JSON first: the bytes must be the ones the
// JSON packs to, at every integer, list length and text length where MessagePack
// changes form.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/json.hpp"
#include "net/msgpack_pack.hpp"

namespace tavri::test {
namespace {

using Json = engine::Json;

// The reference that the packers are held to. It is copied into a string because they append to
// one, and so that whole messages compare with one ==.
std::string json_bytes(const Json& j) {
    const std::vector<uint8_t> b = Json::to_msgpack(j);
    return std::string(b.begin(), b.end());
}

TEST(MsgpackPack, IntegersAndListsPackAsTheirJsonDoes) {
    // Values on both sides of each change of width: 127 fits in one byte while 128 takes two, and
    // -32 fits in one while -33 takes two.
    const std::vector<int64_t> edges = {0, 1, 31, 127, 128, 255, 256, 65535, 65536, INT32_MAX, 4294967295LL,
                                        4294967296LL, INT64_MAX, -1, -32, -33, -128, -129, -32768, -32769,
                                        INT32_MIN, INT32_MIN - 1LL, INT64_MIN};
    // The head of a list takes one byte up to 15 entries, three from 16 and five from 65536.
    for (size_t n : {size_t{0}, size_t{15}, size_t{16}, size_t{65535}, size_t{65536}}) {
        Json want = Json::array();
        std::string got;
        MsgpackPack::put_array_head(got, n);
        // The 23 edge values repeat to fill the list. The list of 15 ends at -32, so the values
        // after -33 are first reached in the longer ones.
        for (size_t i = 0; i < n; ++i) {
            want.push_back(edges[i % edges.size()]);
            MsgpackPack::put_int(got, edges[i % edges.size()]);
        }
        ASSERT_EQ(got, json_bytes(want)) << "list length " << n;
    }
}

TEST(MsgpackPack, TextsPackAsTheirJsonDoes) {
    // The head changes after 31, 255 and 65535 bytes. Lengths count bytes and not characters: 31
    // is made of 15 two-byte letters and one "o".
    for (size_t n : {size_t{0}, size_t{1}, size_t{31}, size_t{32}, size_t{255}, size_t{256}, size_t{65535}, size_t{65536}}) {
        std::string text;
        while (text.size() + 2 <= n) text += "\u00e4";  // two bytes each
        if (text.size() < n) text += "o";
        std::string got;
        MsgpackPack::put_str(got, text);
        ASSERT_EQ(got, json_bytes(Json(text))) << "text of " << n << " bytes";
    }
}

TEST(MsgpackPack, FractionsPackAsTheirJsonDoes) {
    // Exact in 32 bits or not, at float's ends and beyond, and what is not a number.
    using F = std::numeric_limits<float>;
    // 5.5 survives the trip through float and packs in five bytes; 0.1 does not and takes nine.
    // Half of denorm_min would become zero as a float, so it needs the wide form too.
    const std::vector<double> values = {0.0,
                                        -0.0,
                                        5.5,
                                        -9.0,
                                        1.0 / 3.0,
                                        0.1,
                                        double{F::max()},
                                        double{F::lowest()},
                                        std::nextafter(double{F::max()}, 1e300),
                                        double{F::denorm_min()},
                                        double{F::denorm_min()} / 2,
                                        1e300,
                                        std::numeric_limits<double>::infinity(),
                                        -std::numeric_limits<double>::infinity(),
                                        std::numeric_limits<double>::quiet_NaN()};
    for (const double v : values) {
        std::string got;
        MsgpackPack::put_float(got, v);
        // Comparing bytes also covers what == on numbers cannot: -0.0 equals 0.0, and NaN does not
        // equal itself.
        ASSERT_EQ(got, json_bytes(Json(v))) << v;
    }
}

}  // namespace
}  // namespace tavri::test
