// The pack writer: trimmed pictures keep their drawing place, equal pictures
// share a texture, and the written sheets hold each picture where the index
// says.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "lib/png.hpp"
#include "lib/sprite_pack.hpp"

namespace {

namespace fs = std::filesystem;
using content::Image;
using content::Rgba;

// A 64 x 64 picture, transparent but for a w x h block at (x, y).
Image block(int x, int y, int w, int h, Rgba c) {
    Image im(64, 64);
    im.rect(x, y, w, h, c);
    return im;
}

TEST(SpritePack, TrimsMarginsIntoTheOffsetAndSharesEqualPictures) {
    content::SpritePack p(7);
    const Rgba red{200, 10, 10, 255}, blue{10, 10, 200, 255};
    struct Case { Image pic; int ox, oy; int want_id; int want_o[2]; int want_s[2]; };
    const Case cases[] = {
        {block(10, 20, 5, 6, red), 0, -32, 1, {10, -12}, {5, 6}},
        {block(10, 20, 5, 6, red), 0, -32, 1, {10, -12}, {5, 6}},   // same picture, same place: shared
        {block(10, 20, 5, 6, red), 2, -32, 2, {12, -12}, {5, 6}},   // same picture, other place: its own
        {block(10, 20, 5, 6, blue), 0, -32, 3, {10, -12}, {5, 6}},  // other colour: its own
        {Image(64, 64), 0, 0, 4, {0, 0}, {1, 1}},                     // blank: one transparent pixel
    };
    for (const Case& c : cases) EXPECT_EQ(p.add(c.pic, c.ox, c.oy), c.want_id);
    EXPECT_EQ(p.add(block(0, 0, 64, 64, red), 0, 0, false), 5);

    std::string tmpl = (fs::temp_directory_path() / "tavri-pack-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(tmpl.data()));
    content::Json rec = p.write(tmpl);
    ASSERT_EQ(rec["tex"].size(), 5u);
    for (const Case& c : cases) {
        const content::Json& t = rec["tex"][std::to_string(c.want_id)];
        EXPECT_EQ(t["o"], content::Json::array({c.want_o[0], c.want_o[1]})) << c.want_id;
        EXPECT_EQ(t["s"], content::Json::array({c.want_s[0], c.want_s[1]})) << c.want_id;
        auto sheet = content::read_png(tmpl + "/" + t["f"].get<std::string>());
        ASSERT_TRUE(sheet.has_value());
        // every pixel of the region is the picture's own pixel
        int px = t["p"][0], py = t["p"][1];
        int ox = c.want_o[0] - c.ox, oy = c.want_o[1] - c.oy;
        for (int y = 0; y < c.want_s[1]; ++y)
            for (int x = 0; x < c.want_s[0]; ++x) EXPECT_EQ(sheet->at(px + x, py + y), c.pic.at(ox + x, oy + y)) << c.want_id;
    }
    const content::Json& whole = rec["tex"]["5"];
    EXPECT_EQ(whole["s"], content::Json::array({64, 64}));
    fs::remove_all(tmpl);
}

TEST(SpritePack, FramesCarryMirrorSlotAndDurationOnlyWhenSet) {
    content::SpritePack p(11);
    int id = p.add(block(0, 0, 4, 4, Rgba{9, 9, 9, 255}), 0, 0);
    p.anim("outfits", 3, "1", {content::Frame{id}});
    p.part("outfits", 3, "7", 0, 2, {content::Frame{id, true, 3, 0}, content::Frame{id, false, 0, 90}});
    std::string tmpl = (fs::temp_directory_path() / "tavri-pack-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(tmpl.data()));
    content::Json e = p.write(tmpl)["groups"]["outfits"]["3"];
    EXPECT_EQ(e["a"]["1"]["f"], content::Json::parse(R"([{"id": 1}])"));
    EXPECT_EQ(e["ap"], content::Json::parse(R"([{"a": "7", "p": 0, "pn": 2, "f": [{"id": 1, "tf": "0,1", "mo": "3"}, {"id": 1, "p": 90}]}])"));
    fs::remove_all(tmpl);
}

}  // namespace
