/*
 * Checks how sprites, frames, sheets, interface images and the map are looked up, using a small
 * asset folder that is written to disk before each fixture test. Assets and Items are shared
 * instances, so SetUp points Assets at that folder and TearDown loads the regular data again.
 * Lookups go from a pack and sprite number through the index to a texture region and from there to
 * a sheet file; the tests follow each step, including what comes back when one fails. The last
 * test starts the data services with and without headless mode.
 */
#include <gtest/gtest.h>

#include "core/assets.hpp"
#include "core/data_services.hpp"
#include "core/items.hpp"
#include "core/sound.hpp"
#include "engine/core/files.hpp"
#include "engine/core/log.hpp"
#include "engine/core/paths.hpp"
#include "engine/gfx/image.hpp"

using engine::Json;
using tavri::Assets;
using tavri::Items;

namespace {

// A tiny asset folder: pack 5 with two sheets, pack 11 (outfits) with its own sheet, a
// pack whose sheet file is missing, and one interface image.
const char* INDEX = R"({
  "5": {
    "tex": {
      "1": {"f": "a.png", "p": [4, 2], "s": [40, 20], "o": [10, 30]},
      "2": {"f": "a.png", "p": [0, 0], "s": [8, 8], "o": [0, 0]},
      "3": {"f": "b.png", "p": [0, 0], "s": [8, 8], "o": [1, 2]},
      "4": {"f": "a.png", "p": [60, 60], "s": [8, 8], "o": [0, 0]},
      "5": {"f": "../x.png", "p": [0, 0], "s": [8, 8], "o": [0, 0]}
    },
    "groups": {
      "statics": {"7": {"a": {"1": {"f": [{"id": 1, "tf": "0,1"}, {"id": 2, "p": 300}]}}}},
      "items": {"12": {"a": {"1": {"f": [{"id": 2}]}}},
                "13": {"a": {"1": {"f": [{"id": 1}]}}}},
      "creatures": {"12": {"a": {"2": {"f": [{"id": 3}]}, "1": {"f": [{"id": 2}]}}},
                    "20": {"a": {"9": {"f": [{"id": 3}]}, "4": {"f": [{"id": 1}]}}}},
      "outfits": {"30": {"a": {"1": {"f": [{"id": 3}]}}}}
    }
  },
  "11": {"tex": {"1": {"f": "outfit.png", "p": [0, 0], "s": [8, 8], "o": [0, 0]}}, "groups": {}},
  "8": {"tex": {"1": {"f": "gone.png", "p": [0, 0], "s": [8, 8], "o": [0, 0]}},
        "groups": {"statics": {"1": {"a": {"1": {"f": [{"id": 1}]}}}}}}
})";

// Rebuilds the folder before each test, since some tests add files or replace the loaded index.
// Tests that replace the tables in Items rely on TearDown to bring the regular ones back.
class AssetsTest : public ::testing::Test {
protected:
    std::string root;
    void SetUp() override {
        root = engine::user_path("assets_fixture");
        engine::make_dirs(root + "/packs/5");
        engine::make_dirs(root + "/packs/11");
        engine::make_dirs(root + "/ui");
        // The sheet is blue except for one red pixel at the corner of texture 1's region, so a cut
        // that starts one pixel off shows blue where the test expects red.
        engine::Image a(64, 64, {0, 0, 255, 255});
        a.set(4, 2, {255, 0, 0, 255});  // top-left pixel of texture 1
        ASSERT_TRUE(a.save_png(root + "/packs/5/a.png"));
        ASSERT_TRUE(engine::Image(8, 8, {0, 255, 0, 255}).save_png(root + "/packs/5/b.png"));
        ASSERT_TRUE(engine::Image(8, 8, {9, 9, 9, 255}).save_png(root + "/packs/11/outfit.png"));
        ASSERT_TRUE(engine::Image(3, 3, {1, 1, 1, 255}).save_png(root + "/ui/panel.png"));
        engine::write_text(root + "/packs.json", INDEX);
        Assets::instance().set_headless(false);
        Assets::instance().load_from(root + "/packs.json", root);
    }
    void TearDown() override {
        // Headless mode is switched off before loading because one test turns it on, and later
        // tests share the same instance.
        Assets::instance().set_headless(false);
        Assets::instance().load();
        Items::instance().load();
    }
    // Spells a sheet's path as the tests expect it from the preload list and as they hand it to
    // adopt_sheet.
    std::string sheet(int pack, const char* file) { return root + "/packs/" + std::to_string(pack) + "/" + file; }
};

TEST_F(AssetsTest, EntrySearchesGroupsInOrderUnlessOneIsNamed) {
    Assets& as = Assets::instance();
    EXPECT_EQ(as.entry(5, 12)["a"]["1"]["f"][0]["id"], 2);          // "items" before "creatures"
    EXPECT_TRUE(as.entry(5, 12, "creatures")["a"].contains("2"));
    EXPECT_EQ(as.entry(5, 20)["a"].size(), 2u);                      // only in "creatures"
    EXPECT_TRUE(as.entry(5, 30).empty());                            // "outfits" only when named
    EXPECT_FALSE(as.entry(5, 30, "outfits").empty());
    EXPECT_TRUE(as.entry(5, 99).empty());
    EXPECT_TRUE(as.entry(77, 1).empty());
}

// A missing animation falls back to the first one written. That needs the order of the file to
// survive parsing: sorted keys would put "4" before "9" and give texture 1 where 3 is expected.
TEST_F(AssetsTest, FramesFallBackToTheFirstAnimationInFileOrder) {
    Assets& as = Assets::instance();
    // Animation "9" comes first in the file although "4" sorts first.
    EXPECT_EQ(as.frames(5, 20, "7")[0]["id"], 3);
    EXPECT_EQ(as.frames(5, 20, "4")[0]["id"], 1);
    EXPECT_EQ(as.frames(5, 12, "2", "creatures")[0]["id"], 3);
    // Animation "5" does not exist, and "2" is written before "1", so the answer is texture 3
    // again; sorted order would give 2.
    EXPECT_EQ(as.frames(5, 12, "5", "creatures")[0]["id"], 3);
    EXPECT_TRUE(as.frames(5, 99).empty());
}

TEST(AssetsRules, FlipFlagIsTheSecondTransformField) {
    // The second field is compared as a whole, so "0,10" does not flip, while an empty first field
    // as in ",1" does no harm. A text without a comma has no second field.
    struct Case {
        const char* tf;
        bool flip;
    } cases[] = {{"0,1", true}, {"0,1,0", true}, {"1,0", false}, {"1", false}, {"", false}, {",1", true}, {"0,10", false}};
    for (const auto& c : cases) EXPECT_EQ(Assets::tf_flip_x(c.tf), c.flip) << c.tf;
}

TEST_F(AssetsTest, SpriteCutsTheSheetAndMirrorsWithinTheCell) {
    Assets& as = Assets::instance();
    const auto& pic = as.sprite(5, 1);
    ASSERT_FALSE(pic.empty());
    ASSERT_TRUE(pic.tex);
    EXPECT_EQ(pic.tex->width(), 40);
    EXPECT_EQ(pic.tex->height(), 20);
    EXPECT_EQ(pic.tex->to_image().get(0, 0), (engine::Pixel{255, 0, 0, 255}));
    EXPECT_EQ(pic.off_y, 30);
    // Mirroring keeps the margin but moves it to the other side of a cell 64 wide: at x = 14 a
    // picture 40 wide ends at 54, which leaves 10 on the right.
    EXPECT_EQ(pic.draw_x(false), 10);
    EXPECT_EQ(pic.draw_x(true), 14);  // 64 - 10 - 40
    // The same address shows that a second lookup returns the stored picture and does not cut it
    // again.
    EXPECT_EQ(&as.sprite(5, 1), &pic);
    // Two pictures of one sheet share it.
    EXPECT_EQ(as.sprite(5, 2).tex->source(), pic.tex->source());

    // Texture 4 starts at 60 and is 8 wide, so it would end at 68 on a sheet of 64.
    EXPECT_TRUE(as.sprite(5, 4).empty());   // region outside its sheet
    EXPECT_TRUE(as.sprite(5, 5).empty());   // file name leaving the pack folder
    EXPECT_TRUE(as.sprite(5, 42).empty());  // unknown texture
    EXPECT_TRUE(as.sprite(8, 1).empty());   // sheet file missing
    EXPECT_TRUE(as.sprite(3, 1).empty());   // unknown pack
    EXPECT_EQ(as.sheet_path(5, "../x.png"), "");
}

TEST_F(AssetsTest, SheetsDecodedInTheBackgroundAreUsedInsteadOfTheFile) {
    Assets& as = Assets::instance();
    // Pack 8's sheet file does not exist; the preload hands it over instead.
    auto pre = engine::Texture::from_image(engine::Image(16, 16, {7, 7, 7, 255}));
    // The sheet is handed over under the path its file would have; that path is what ties it to
    // the lookup by pack and name below.
    as.adopt_sheet(sheet(8, "gone.png"), pre);
    const auto& pic = as.sprite(8, 1);
    ASSERT_FALSE(pic.empty());
    EXPECT_EQ(pic.tex->source(), pre->source());
    EXPECT_EQ(as.sheet(8, "gone.png"), pre);
}

// The static's first frame supplies both the transform "0,1" and the picture, texture 1 with its
// width of 40, while both frames are passed on.
TEST_F(AssetsTest, StaticSpriteCarriesTransformAndFrames) {
    auto s = Assets::instance().static_sprite(5, 7);
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(s.tf, "0,1");
    EXPECT_EQ(s.frames.size(), 2u);
    EXPECT_EQ(s.pic.w, 40);
    // This entry is in the index, but without its sheet file there is no picture and the whole
    // result is empty.
    EXPECT_TRUE(Assets::instance().static_sprite(8, 1).empty());
    EXPECT_TRUE(Assets::instance().static_sprite(5, 99).empty());
}

TEST_F(AssetsTest, HeadlessReadsTheIndexButNoPicture) {
    Assets& as = Assets::instance();
    // Set before loading, so the index is read in headless mode from the start.
    as.set_headless(true);
    as.load_from(root + "/packs.json", root);
    engine::LogCapture cap;
    const auto& pic = as.sprite(5, 1);
    // The size comes from the index, so the picture counts as present although it has no texture.
    // Code that draws must test tex as well as empty().
    EXPECT_FALSE(pic.empty());
    EXPECT_FALSE(pic.tex);
    EXPECT_EQ(pic.w, 40);
    EXPECT_FALSE(as.sheet(5, "a.png"));
    EXPECT_FALSE(as.ui("panel"));
    EXPECT_TRUE(cap.lines().empty());
}

TEST_F(AssetsTest, UiImagesLoadOnceAndWarnOnceWhenMissing) {
    Assets& as = Assets::instance();
    auto panel = as.ui("panel");
    ASSERT_TRUE(panel);
    EXPECT_EQ(as.ui("panel"), panel);
    engine::LogCapture cap;
    EXPECT_FALSE(as.ui("nope"));
    EXPECT_FALSE(as.ui("nope"));
    // The name points at a.png, which does exist, so the refusal comes from leaving the interface
    // folder and not from a missing file.
    EXPECT_FALSE(as.ui("../packs/5/a"));
    auto lines = cap.lines();
    // Three failed lookups give two lines, because the repeat of "nope" adds none.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "UI texture tidak ada: nope");
}

TEST_F(AssetsTest, MissingIndexIsReportedAndLeavesEveryLookupEmpty) {
    engine::LogCapture cap;
    Assets::instance().load_from(root + "/none.json", root);
    EXPECT_TRUE(cap.contains("data/packs.json tidak ditemukan - jalankan tools/build_data.py", engine::LogLevel::Error));
    EXPECT_TRUE(Assets::instance().packs().empty());
    EXPECT_TRUE(Assets::instance().sprite(5, 1).empty());
    cap.clear();
    // An index that parses but is not an object is dropped without a log line, unlike a missing
    // one, and lookups are left just as empty.
    engine::write_text(root + "/list.json", "[1]");
    Assets::instance().load_from(root + "/list.json", root);
    EXPECT_TRUE(cap.lines().empty());
    EXPECT_TRUE(Assets::instance().packs().empty());
}

TEST_F(AssetsTest, LoadMapKeepsTheFirstMapRead) {
    Assets& as = Assets::instance();
    engine::write_text(root + "/bad.json", "[1, 2]");
    engine::write_text(root + "/one.json", R"({"start": [1, 1]})");
    engine::write_text(root + "/two.json", R"({"start": [2, 2]})");
    // Neither a missing file nor a list counts as the first map, so the next good file can still
    // be read.
    EXPECT_TRUE(as.load_map(root + "/missing.json").empty());
    EXPECT_TRUE(as.load_map(root + "/bad.json").empty());
    EXPECT_EQ(as.load_map(root + "/one.json")["start"][0], 1);
    // two.json is valid but comes too late: the map from one.json is returned, as the same object
    // that a call without a path gives.
    const Json& kept = as.load_map(root + "/two.json");
    EXPECT_EQ(kept["start"][0], 1);
    EXPECT_EQ(&kept, &as.load_map());
}

TEST_F(AssetsTest, PreloadListsEverySheetOnceInTheOrderFirstMet) {
    // The row [0, 0, 5, 13] leads through sprite 13 and texture 1 to a.png, and [2, 0, 8, 1] to
    // gone.png. The string and the row of two numbers add nothing.
    engine::write_text(root + "/map.json", R"({
      "ground": [[0, 0, 5, 13], [1, 0, 5, 13], [2, 0, 8, 1], "junk", [3, 0]],
      "border": [],
      "objects": [[0, 1, 5, 7, 1]]
    })");
    engine::write_text(root + "/items.json", R"({"1": {"pack": 5, "si": 12, "group": "creatures"}})");
    engine::write_text(root + "/monsters.json", R"({"m": {"pack": 5, "si": 12}, "x": {"pack": 5, "si": 20}})");
    engine::write_text(root + "/spawns.json", "[]");
    Items::instance().load_from(root + "/items.json", root + "/monsters.json", root + "/spawns.json");
    Assets& as = Assets::instance();
    as.load_map(root + "/map.json");
    // The order is part of the check. A path met again keeps its first place, so a.png is listed
    // once, at the front.
    std::vector<std::string> want = {
        sheet(5, "a.png"),       // ground tile, again by the object, the item and the monster
        sheet(8, "gone.png"),    // listed although the file is missing
        sheet(11, "outfit.png"),
        sheet(5, "b.png"),       // monster 12's animation "2" and monster 20's "9"
    };
    EXPECT_EQ(as.atlas_paths_for_map(), want);
}

// Runs without the fixture, so it sees the tables the services load themselves. The second start,
// with headless off, also leaves Assets in its usual mode for other tests.
TEST(DataServicesStart, HeadlessServerGetsTablesButNoPicturesOrDevice) {
    engine::NullAudio device;
    tavri::DataServices::start(true, &device);
    EXPECT_TRUE(Assets::instance().headless());
    EXPECT_FALSE(Items::instance().defs().empty());
    EXPECT_NE(&tavri::Sound::instance().backend(), &device);  // a server never plays
    tavri::DataServices::start(false, &device);
    EXPECT_FALSE(Assets::instance().headless());
    EXPECT_EQ(&tavri::Sound::instance().backend(), &device);
    // Sound refers to the device by address, and the device is a local variable, so it has to be
    // detached before the test returns.
    tavri::Sound::instance().set_backend(nullptr);
}

}  // namespace
