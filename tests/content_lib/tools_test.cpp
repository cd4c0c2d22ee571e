// The content builders run as the build runs them: the same sources give the
// same files, and the map builder turns a small picture into the rows, fringes
// and blocked cells the world reads, refusing characters it does not know.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

const std::string kTools = std::string(TAVRI_TEST_BIN_DIR) + "/tools/";
const std::string kSource = fs::path(TAVRI_TEST_FIXTURES_DIR).parent_path().parent_path().string();

std::string temp_dir() {
    std::string tmpl = (fs::temp_directory_path() / "tavri-content-XXXXXX").string();
    return mkdtemp(tmpl.data()) ? tmpl : "";
}

int run(const std::string& tool, const std::string& a, const std::string& b) {
    std::string cmd = "'" + kTools + tool + "' '" + a + "' '" + b + "' 2>/dev/null";
    return std::system(cmd.c_str());
}

std::string slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), {});
}

void write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

TEST(ContentTools, SpritePacksAreTheSameOnEveryRun) {
    std::string a = temp_dir(), b = temp_dir();
    ASSERT_EQ(run("tavri-packs", kSource, a), 0);
    ASSERT_EQ(run("tavri-packs", kSource, b), 0);
    EXPECT_EQ(slurp(a + "/data/packs.json"), slurp(b + "/data/packs.json"));
    int sheets = 0;
    for (const auto& f : fs::recursive_directory_iterator(a + "/assets/packs")) {
        if (f.path().extension() != ".png") continue;
        ++sheets;
        EXPECT_EQ(slurp(f.path()), slurp(b + "/assets/packs/" + fs::relative(f.path(), a + "/assets/packs").string())) << f.path();
    }
    EXPECT_GT(sheets, 0);
    fs::remove_all(a);
    fs::remove_all(b);
}

// A 4 x 3 world: grass around one dirt cell, deep water, a tree, a pebble and
// a two-cell building whose door is its right column.
const char* kGround = "....\n.d.W\n....\n";
const char* kObjects = "T  r\n";

class MapBuilder : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = temp_dir();
        write(root_ + "/content/map/legend.json", R"({
          "ground": {".": {"sprites": [[30, 38]], "class": "grass"}, "d": {"sprites": [[30, 1]], "class": "low"},
                     "~": {"sprites": [[26, 1]], "class": "water"}, "W": {"sprites": [[26, 2]], "class": "deep", "blocked": true}},
          "borders": {"grass": {"over": ["low"], "base": [30, 100]}},
          "objects": {"T": {"sprites": [[25, 60]], "blocked": true}, "r": {"sprites": [[25, 68]]}},
          "building_rows": 2})");
        write(root_ + "/content/map/ground.txt", kGround);
        write(root_ + "/content/map/objects.txt", kObjects);
        write(root_ + "/content/map/places.json", R"({
          "buildings": [{"sprite": [27, 1], "cell": [1, 2], "w": 2, "door": 1, "role": "shop"}],
          "start": [0, 2], "farm_plots": [[0, 0, 1, 1]],
          "pvp_zones": {"red": [[2, 0, 3, 0]]}})");
    }
    void TearDown() override { fs::remove_all(root_); }
    Json built() {
        std::ifstream f(root_ + "/pkg/data/peta_baru.json");
        return Json::parse(f, nullptr, false);
    }
    std::string root_;
};

TEST_F(MapBuilder, TurnsThePictureIntoRowsFringesAndBlockedCells) {
    ASSERT_EQ(run("tavri-map", root_, root_ + "/pkg"), 0);
    Json m = built();
    ASSERT_TRUE(m.is_object());
    EXPECT_EQ(m["ground"].size(), 12u);
    EXPECT_TRUE(std::find(m["ground"].begin(), m["ground"].end(), Json::array({1, 1, 30, 1})) != m["ground"].end());
    // grass on all four sides of the dirt cell: one fringe with every side bit
    EXPECT_EQ(m["border"], Json::parse("[[1, 1, 30, 115]]"));
    std::set<std::pair<int, int>> blocked;
    for (const Json& c : m["blocked"]) blocked.insert(std::pair<int, int>{c[0].get<int>(), c[1].get<int>()});
    // deep water, the tree and the building's wall cells; never the door or the pebble
    EXPECT_EQ(blocked, (std::set<std::pair<int, int>>{{3, 1}, {0, 0}, {1, 1}, {1, 2}, {2, 1}}));
    EXPECT_EQ(m["shops"], Json::parse("[[2, 2]]"));
    EXPECT_EQ(m["start"], Json::parse("[0, 2]"));
    EXPECT_EQ(m["farm_plots"].size(), 4u);
    EXPECT_EQ(m["pvp_zones"]["red"], Json::parse("[[2, 0], [3, 0]]"));
}

TEST_F(MapBuilder, RefusesUnknownCharactersAndWritesNothing) {
    struct Case { const char* file; const char* bad; const char* good; };
    const Case cases[] = {{"ground.txt", "..?.\n", kGround}, {"objects.txt", "  X \n", kObjects}};
    for (const Case& c : cases) {
        write(root_ + "/content/map/" + c.file, c.bad);
        EXPECT_NE(run("tavri-map", root_, root_ + "/pkg"), 0) << c.file;
        EXPECT_FALSE(fs::exists(root_ + "/pkg/data/peta_baru.json")) << c.file;
        write(root_ + "/content/map/" + c.file, c.good);
    }
    EXPECT_EQ(run("tavri-map", root_, root_ + "/pkg"), 0);
}

}  // namespace
