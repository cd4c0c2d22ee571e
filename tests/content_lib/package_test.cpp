// The packaged content as the game reads it: sprite-pack index against its
// sheets, every sprite the tables and the map use, interface images, sounds
// and fonts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <regex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "lib/ogg_vorbis.hpp"
#include "lib/png.hpp"

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// Root of the package under test, set by the build as a macro; every packaged path below is joined
// to it.
const std::string kPkg = TAVRI_TEST_PACKAGE_DIR;

// Parsing runs with exceptions off, so a missing or malformed file comes back as a null value
// instead of throwing. Callers that need the table assert is_object() first, which turns that null
// into a readable failure.
Json load(const std::string& rel) {
    std::ifstream f(kPkg + "/" + rel);
    Json j = Json::parse(f, nullptr, false);
    return j.is_discarded() ? Json() : j;
}

// The sprite-pack index with its sheets decoded once for the whole suite.
class Packs : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. gtest makes a new fixture object for each
    // test, so the shared index and sheet cache have to be static.
    static void SetUpTestSuite() {
        index_ = new Json(load("data/packs.json"));
        sheets_ = new std::map<std::string, std::optional<content::Image>>();
    }
    static void TearDownTestSuite() {
        delete index_;
        delete sheets_;
    }
    // Decodes a sheet on first request and remembers the outcome, failures included: an unreadable
    // file is stored as an empty optional, and later calls return null without trying again. The
    // returned pointer stays good until the suite ends, because std::map does not move its
    // elements when others are added.
    static const content::Image* sheet(const std::string& pack, const std::string& file) {
        std::string key = pack + "/" + file;
        auto it = sheets_->find(key);
        if (it == sheets_->end())
            it = sheets_->emplace(key, content::read_png(kPkg + "/assets/packs/" + key)).first;
        return it->second ? &*it->second : nullptr;
    }
    // The entry as the game finds it: in the named group, or the first of the
    // searched groups when none is named.
    static const Json* entry(int pack, int si, const std::string& group = "") {
        const Json& idx = *index_;
        // Looks keys up with find rather than [], since [] on a const Json must not be given a
        // missing key. An unknown pack, group or sprite index therefore ends in a null pointer
        // that the tests can report.
        auto p = idx.find(std::to_string(pack));
        if (p == idx.end() || !p->contains("groups")) return nullptr;
        const Json& groups = (*p)["groups"];
        // The order matters when one index occurs in several groups: the first group listed wins.
        // Outfits are not among the searched groups, so outfit lookups must name theirs.
        std::vector<std::string> order = {"statics", "items", "creatures", "effects", "icons"};
        if (!group.empty()) order = {group};
        for (const std::string& g : order) {
            auto gi = groups.find(g);
            if (gi == groups.end()) continue;
            auto e = gi->find(std::to_string(si));
            if (e != gi->end()) return &*e;
        }
        return nullptr;
    }
    static bool has_tex(int pack, int id) {
        return (*index_)[std::to_string(pack)]["tex"].contains(std::to_string(id));
    }
    static Json* index_;
    static std::map<std::string, std::optional<content::Image>>* sheets_;
};
Json* Packs::index_ = nullptr;
std::map<std::string, std::optional<content::Image>>* Packs::sheets_ = nullptr;

// Walks each texture record of the index: "f" names the sheet file, "p" holds the left and top of
// the region and "s" its width and height. The region must fit the decoded sheet and show a real
// picture.
TEST_F(Packs, EveryTextureLiesInsideAnExistingSheetAndIsNotBlank) {
    ASSERT_TRUE(index_->is_object() && !index_->empty()) << "data/packs.json missing or empty";
    for (auto& [pack, rec] : index_->items()) {
        ASSERT_TRUE(rec.contains("tex") && rec.contains("groups")) << "pack " << pack;
        for (auto& [id, t] : rec["tex"].items()) {
            EXPECT_LT(std::stoi(id), 100000) << pack << "/" << id;
            const content::Image* s = sheet(pack, t["f"].get<std::string>());
            // Fatal, since the sheet is dereferenced on the lines that follow.
            ASSERT_NE(s, nullptr) << "pack " << pack << " sheet " << t["f"] << " missing";
            int x = t["p"][0], y = t["p"][1], w = t["s"][0], h = t["s"][1];
            EXPECT_TRUE(w > 0 && h > 0 && x >= 0 && y >= 0 && x + w <= s->w() && y + h <= s->h())
                << pack << "/" << id << " region outside its sheet";
            // no blank pictures and no rectangles filled with one colour
            std::set<uint32_t> colours;
            // Counts pixels with any alpha above zero, so half-transparent ones count as well.
            int opaque = 0;
            for (int yy = y; yy < y + h; ++yy)
                for (int xx = x; xx < x + w; ++xx) {
                    content::Rgba c = s->at(xx, yy);
                    if (!c.a) continue;
                    ++opaque;
                    // Packs the four channels into one 32-bit key, so the set holds one entry for
                    // each distinct colour. Alpha is part of the key: the same red at two
                    // opacities counts as two colours.
                    colours.insert(uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | c.a);
                }
            EXPECT_GT(opaque, 0) << pack << "/" << id << " is blank";
            // Flat means at least 64 pixels in area, a single colour, and nine tenths or more
            // covered. A 10 x 10 region with 90 pixels of one colour is caught (900 >= 900), one
            // with 89 is not. Smaller regions, such as a 4 x 4 dot, may be plain.
            bool flat_square = w * h >= 64 && colours.size() == 1 && opaque * 10 >= w * h * 9;
            EXPECT_FALSE(flat_square) << pack << "/" << id << " is a flat square";
        }
    }
}

TEST_F(Packs, EveryFrameNamesATextureOfItsPackWithValidTags) {
    for (auto& [pack, rec] : index_->items()) {
        // An ASSERT inside this lambda leaves only the lambda, so one record without frames is
        // reported and the remaining records are still checked. For the same reason the lambda has
        // to return void.
        auto check = [&, pk = pack](const Json& frames, const std::string& where) {
            ASSERT_TRUE(frames.is_array() && !frames.empty()) << where << " has no frames";
            for (const Json& f : frames) {
                // A frame without an "id" is looked up as texture 0, so it fails unless the pack
                // really has a texture 0.
                EXPECT_TRUE(rec["tex"].contains(std::to_string(f.value("id", 0)))) << where << " frame id " << f.value("id", 0);
                // The tag is optional, but when present it must be one of the strings "1" to "4";
                // a number in its place makes the conversion to string throw.
                if (f.contains("mo")) {
                    std::string mo = f["mo"];
                    EXPECT_TRUE(mo == "1" || mo == "2" || mo == "3" || mo == "4") << where << " mo " << mo;
                }
            }
            (void)pk;
        };
        for (auto& [group, entries] : rec["groups"].items())
            for (auto& [si, e] : entries.items()) {
                std::string where = pack + "/" + group + "/" + si;
                // "a" maps animation names to records and "ap" lists part records; either may be
                // absent, and the empty default makes its loop do nothing. Both are copied into
                // named variables because value() returns a temporary, and items() on a temporary
                // would leave the loop reading a destroyed object.
                const Json anims = e.value("a", Json::object()), parts = e.value("ap", Json::array());
                for (auto& [a, anim] : anims.items()) check(anim["f"], where + " anim " + a);
                for (const Json& part : parts) check(part["f"], where + " part " + std::to_string(part.value("p", -1)));
            }
    }
}

TEST_F(Packs, TablesFindTheirSpritesWithTheAnimationsTheyUse) {
    const Json items = load("data/items.json"), monsters = load("data/monsters.json");
    ASSERT_TRUE(items.is_object() && monsters.is_object());
    for (auto& [id, d] : items.items()) {
        // An item may name its own group and otherwise uses "items". Absent pack or index numbers
        // fall back to 0, which then has to be found like any other reference.
        const Json* e = entry(d.value("pack", 0), d.value("si", 0), d.value("group", "items"));
        ASSERT_NE(e, nullptr) << "item " << id << " icon missing";
        EXPECT_TRUE((*e)["a"].contains("1")) << "item " << id;
    }
    // Monsters stand, walk and attack in all four facings.
    const char* anims[] = {"1", "2", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13"};
    for (auto& [id, m] : monsters.items()) {
        const Json* e = entry(m.value("pack", 0), m.value("si", 0), "creatures");
        ASSERT_NE(e, nullptr) << "monster " << id << " creature missing";
        // Number 3 is left out of the list, so a creature without that animation still passes.
        for (const char* a : anims) EXPECT_TRUE((*e)["a"].contains(a)) << "monster " << id << " anim " << a;
    }
    struct Ref { const char* what; int pack, si; const char* group; };
    const Ref fixed[] = {
        {"animal mark", 33, 4177, "creatures"}, {"carcass", 25, 150, ""}, {"fishing spot", 27, 132, ""},
        {"soil", 30, 7, ""}, {"portal left", 24, 167, ""}, {"portal middle", 24, 168, ""}, {"portal right", 24, 169, ""},
        {"dungeon floor", 10, 45, ""}, {"dungeon wall", 10, 59, ""}, {"gathering water", 26, 1, ""},
        {"respawn warning", 2, 2, "effects"}, {"level-up", 2, 1, "effects"}};
    // An empty group makes entry() search its default order; a named one, such as "effects" for
    // pack 2, must hold the sprite itself.
    for (const Ref& r : fixed) EXPECT_NE(entry(r.pack, r.si, r.group), nullptr) << r.what;
    for (int fx : {3, 4, 5, 6, 7, 11, 12, 13, 14, 15}) EXPECT_NE(entry(2, fx, "effects"), nullptr) << "hit effect " << fx;
    const Json skills = load("data/skills.json");
    for (auto& [id, s] : skills.items())
        if (s.value("fx", 0) > 0) {
            // Only skills with a positive "fx" get here; zero or no value means there is no effect
            // sprite to look for.
            EXPECT_NE(entry(2, s["fx"], "effects"), nullptr) << "skill " << id << " effect";
        }
}

TEST_F(Packs, SpriteReferencesOfTheDataTablesExist) {
    // Every [pack, index] pair under a key that names sprites, in every table.
    std::vector<std::pair<std::string, Json>> found;
    // Keys naming sprites: anything with "sprite" in it, crop "stages", and the
    // roles under a dungeon's "tiles".
    std::function<void(const Json&, const std::string&, const std::string&, bool)> walk =
        [&](const Json& j, const std::string& path, const std::string& parent, bool sprite_key) {
            // Whether a key names sprites is decided afresh for each object member, from the key
            // itself or from its direct parent. In {"tiles": {"floor": [10, 45]}} the key "floor"
            // counts because its parent is "tiles". Array elements inherit the flag, while members
            // of a nested object do not.
            if (j.is_object()) {
                for (auto& [k, v] : j.items())
                    walk(v, path + "/" + k, k, k.find("sprite") != std::string::npos || k == "stages" || parent == "tiles");
            } else if (j.is_array()) {
                // An array of two or four integers is read as one reference, and its last two
                // numbers are the pack and index: [1, 1, 10, 45] gives [10, 45]. Any other array
                // is searched element by element, so [[25, 150], [30, 7]] under a sprite key gives
                // two references.
                bool pair = (j.size() == 2 || j.size() == 4) &&
                            std::all_of(j.begin(), j.end(), [](const Json& v) { return v.is_number_integer(); });
                if (sprite_key && pair) found.push_back({path, Json::array({j[j.size() - 2], j[j.size() - 1]})});
                else for (const Json& v : j) walk(v, path, parent, sprite_key);
            }
        };
    for (const auto& f : fs::directory_iterator(kPkg + "/data")) {
        std::string name = f.path().filename().string();
        // The pack index is what the references are checked against, so it is not searched for
        // references itself. The directory is read without its subdirectories.
        if (f.path().extension() != ".json" || name == "packs.json" || name == "peta_baru.json") continue;
        walk(load("data/" + name), name, "", false);
    }
    // Without this, a walk that matched nothing would let the loop below pass with no reference
    // checked.
    EXPECT_FALSE(found.empty());
    for (const auto& [path, ref] : found) EXPECT_NE(entry(ref[0], ref[1]), nullptr) << path << " " << ref.dump();
}

TEST_F(Packs, OutfitPiecesCoverEveryLookAndAnimation) {
    struct Piece { int pack, si; std::set<int> parts; };  // the parts each piece must have when standing down
    std::vector<Piece> pieces;
    // The part set also tells the kind of piece further down: part 0 marks a body, 6 the skin
    // check, and 9 a head or helmet.
    for (int b : {2, 9, 16, 23, 33, 34, 35, 36}) pieces.push_back({11, b, {0, 4, 5}});
    pieces.push_back({33, 46, {0, 4, 5}});
    for (int f : {3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 17, 18, 19, 20, 21, 24, 25, 26, 27, 28}) pieces.push_back({11, f, {6, 8}});
    for (int h : {1, 8, 15, 22, 29, 30, 31, 32}) pieces.push_back({11, h, {9}});
    pieces.push_back({10, 7, {9}});
    const char* anims[] = {"1", "2", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13"};
    for (const Piece& p : pieces) {
        const Json* e = entry(p.pack, p.si, "outfits");
        ASSERT_NE(e, nullptr) << "outfit " << p.pack << "/" << p.si;
        std::map<std::string, std::set<int>> frames_of;  // anim -> pn values seen
        std::set<int> down_parts;
        std::set<std::string> tags;
        for (const Json& r : (*e)["ap"]) {
            // Several parts have records for the same frame, so the "pn" values go into a set.
            // Three parts with frames 0 to 3 make twelve records but still only four frames.
            frames_of[r["a"]].insert(r.value("pn", 0));
            if (r["a"] == "1") down_parts.insert(r.value("p", -1));
            // A frame without a tag adds an empty string, which none of the slot checks below asks
            // for.
            for (const Json& f : r["f"]) tags.insert(f.value("mo", ""));
        }
        for (const char* a : anims) EXPECT_TRUE(frames_of.count(a)) << p.pack << "/" << p.si << " anim " << a;
        // Each part cycles through its own records, so a part is either still
        // (one record) or has every frame of its animation.
        std::map<std::pair<std::string, int>, std::set<int>> per_part;
        // Needs a second pass: a part can only be compared with its animation once frames_of holds
        // the frames of all parts.
        for (const Json& r : (*e)["ap"]) per_part[{r["a"], r.value("p", -1)}].insert(r.value("pn", 0));
        for (const auto& [key, pns] : per_part) {
            const std::set<int>& all = frames_of[key.first];
            // If an animation has frames 0 to 3, a part with one record counts as still and a part
            // with all four as moving. A part with only frames 0 and 1 fails.
            EXPECT_TRUE(pns.size() == 1 || pns == all)
                << p.pack << "/" << p.si << " anim " << key.first << " part " << key.second << " has " << pns.size() << " of " << all.size() << " frames";
        }
        // Walks need exactly four frames, attacks three or more. Asking for an absent animation
        // inserts an empty set, so it fails on the count as well.
        for (const char* a : {"6", "7", "8", "9"}) EXPECT_EQ(frames_of[a].size(), 4u) << p.pack << "/" << p.si << " walk " << a;
        for (const char* a : {"10", "11", "12", "13"}) EXPECT_GE(frames_of[a].size(), 3u) << p.pack << "/" << p.si << " attack " << a;
        for (int part : p.parts) EXPECT_TRUE(down_parts.count(part)) << p.pack << "/" << p.si << " part " << part;
        // Bodies carry skin and both cloth slots; heads of hair the hair slot; helmets slot 3.
        if (p.parts.count(0)) {
            for (const char* t : {"2", "3", "4"}) EXPECT_TRUE(tags.count(t)) << p.pack << "/" << p.si << " slot " << t;
        }
        if (p.parts.count(6)) {
            EXPECT_TRUE(tags.count("2")) << p.pack << "/" << p.si << " skin";
        }
        // These two pieces share part 9 with the hair heads, so they can be told apart only by
        // pack and index.
        bool helmet = (p.pack == 11 && p.si == 1) || (p.pack == 10 && p.si == 7);
        if (p.parts.count(9)) {
            EXPECT_TRUE(tags.count(helmet ? "3" : "1")) << p.pack << "/" << p.si;
        }
    }
}

TEST_F(Packs, TheDirectionPadSheetHoldsThePad) {
    const content::Image* pad = sheet("2", "atlas_15.4.png");
    ASSERT_NE(pad, nullptr);
    // Both sizes are fatal checks because the loops below read every pixel up to 127, 127.
    ASSERT_GE(pad->w(), 128);
    ASSERT_GE(pad->h(), 128);
    int opaque = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) opaque += pad->at(x, y).a > 0;
    // At least a quarter of the square must be visible: more than 4096 of its 16384 pixels.
    EXPECT_GT(opaque, 128 * 128 / 4);
}

TEST(PackagedFiles, InterfaceImagesTheScreensNameExistAndShowSomething) {
    std::vector<std::string> names = {
        "loading_bg", "statusbar_loading_backdrop", "statusbar_loading", "backdrop_interface", "backdrop_smallbox",
        "backdrop_chat", "backdrop_monsterstatus_125", "background_playerstatus_125", "goldplatinum_status",
        "vocation_background_idle", "vocation_background_active", "textfield_listitem_idle",
        "textfield_listitem_highlighted_idle", "button_default_idle", "button_default_active", "button_green_idle",
        "button_green_active", "button_back_idle_125", "button_back_active_125", "button_okchat_idle_125",
        "button_okchat_active_125", "settings_idle", "settings_active", "tile_button_close_idle_175",
        "tile_button_close_active_175", "tile_button_contextmenu_drop_175", "tile_button_contextmenu_useequip_175",
        "grid_background_idle", "grid_background_active", "button_helmet_idle_175", "button_amulet_idle_175",
        "cape_button_equipped_idle_175", "button_ring_idle_175", "button_equipped_idle_175", "button_armor_idle_175",
        "button_shield_idle_175", "button_legs_idle_175", "button_marketplace_idle", "button_marketplace_active",
        "statusbar_grey_125", "statusbar_health_125", "statusbar_mana_125", "statusbar_xp_125", "statusbar_monster_125",
        "flags_indo_125", "flags_eng_125", "flags_es_125", "flags_malay_125", "flags_pl_125", "flags_pt_125",
        "flags_thai_125", "icons_symbols", "target_red", "goto_walk_indicator", "indicator_trianglemarker",
        "npc_can_take_quest_icon", "npc_done_quest_icon", "npc_incomplete_quest_icon", "backdrop_sprites_125",
        "button_skillAttack_idle", "button_skillAttack_active", "button_skillDefense_idle", "button_skillDefense_active",
        "tile_button_ShowChat_idle_175", "tile_button_ShowChat_active_175"};
    const Json skills = load("data/skills.json");
    // Skill icons come from the table, so a new skill's image is checked without touching the list
    // above.
    for (auto& [id, s] : skills.items())
        if (s.contains("icon")) names.push_back(s["icon"]);
    for (const std::string& n : names) {
        auto img = content::read_png(kPkg + "/assets/ui/" + n + ".png");
        // Fatal, since the image is used on the next lines; the test stops at the first missing
        // name.
        ASSERT_TRUE(img.has_value()) << n;
        int x, y, w, h;
        // Only the returned flag matters here; the box itself is not used.
        EXPECT_TRUE(img->content_box(x, y, w, h)) << n << " is blank";
    }
    // Cells that the screens cut out by position.
    auto sym = content::read_png(kPkg + "/assets/ui/icons_symbols.png");
    ASSERT_TRUE(sym.has_value());
    // Each pair is a column and row in a grid of 23-pixel cells. The pair 12, 0 cuts out x 276 to
    // 298 and y 0 to 22.
    for (auto [c, r] : {std::pair{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {12, 0}, {13, 0}, {1, 1}, {2, 1}}) {
        int x, y, w, h;
        EXPECT_TRUE(sym->crop(c * 23, r * 23, 23, 23).content_box(x, y, w, h)) << "symbol cell " << c << "," << r;
    }
    // Quest-giver signs are strips of four 32 x 32 frames.
    for (const char* n : {"npc_can_take_quest_icon", "npc_done_quest_icon", "npc_incomplete_quest_icon"}) {
        auto strip = content::read_png(kPkg + "/assets/ui/" + std::string(n) + ".png");
        ASSERT_TRUE(strip.has_value()) << n;
        EXPECT_EQ(strip->w(), 128) << n;
        EXPECT_EQ(strip->h(), 32) << n;
        // Each frame is tested alone, because a strip with one empty frame would still pass the
        // blank check made on the whole image.
        for (int k = 0; k < 4; ++k) {
            int x, y, w, h;
            EXPECT_TRUE(strip->crop(k * 32, 0, 32, 32).content_box(x, y, w, h)) << n << " frame " << k;
        }
    }
    auto portraits = content::read_png(kPkg + "/assets/ui/backdrop_sprites_125.png");
    ASSERT_TRUE(portraits.has_value());
    // Leaves room for four 118-pixel squares side by side, 472 pixels in all.
    EXPECT_GE(portraits->w(), 4 * 118);
    EXPECT_GE(portraits->h(), 118);
    auto logo = content::read_png(kPkg + "/assets/tavri128.png");
    ASSERT_TRUE(logo.has_value());
    EXPECT_EQ(logo->w(), 128);
    EXPECT_EQ(logo->h(), 128);
}

TEST(PackagedFiles, InterfaceImagesNamedInTheGameSourcesExist) {
    // Literal names handed to the interface-image lookups and the widget factories, and
    // names kept in tables or constants first: those carry a button state or a scale
    // word (`_idle`, `_active`, `_125`, `_175`), which nothing but an interface image does.
    const std::regex call(
        R"re(\b(?:ui|sbtex|panel|bar|nine_button|texture_button|icon_button|HudCell>?)\(\s*"([a-z0-9_]+)"(?:\s*,\s*"([A-Za-z0-9_]+)")?)re");
    // Takes a quoted name with a state or scale word after an underscore, whatever follows it:
    // "statusbar_xp_125" and "tile_button_close_idle_175" match, "button_default" does not.
    const std::regex stated(R"re("([A-Za-z0-9]+(?:_[A-Za-z0-9]+)*_(?:idle|active|Idle|Active|125|175)(?:_[A-Za-z0-9]+)*)")re");
    // Goes two levels up from the fixtures directory, so /x/tests/fixtures leads to /x/src. The
    // macro must not end in a slash, which would use up one of the two steps.
    const fs::path src = fs::path(TAVRI_TEST_FIXTURES_DIR).parent_path().parent_path() / "src";
    std::set<std::string> names;
    for (const auto& f : fs::recursive_directory_iterator(src)) {
        if (f.path().extension() != ".cpp" && f.path().extension() != ".hpp") continue;
        std::ifstream in(f.path());
        // The match iterators point into this string, so it must be a named variable that outlives
        // both loops. The raw text is searched, comments included.
        std::string text((std::istreambuf_iterator<char>(in)), {});
        // The second name is optional and is kept only if it matched. A call such as
        // nine_button("button_default_idle", "button_default_active") gives both names.
        for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it)
            for (size_t g = 1; g < it->size(); ++g)
                if ((*it)[g].matched) names.insert((*it)[g].str());
        for (std::sregex_iterator it(text.begin(), text.end(), stated), end; it != end; ++it) names.insert((*it)[1].str());
    }
    // Shows that the directory was found and the patterns still match; with an empty set the loop
    // below would pass without checking anything.
    ASSERT_TRUE(names.count("button_default_idle")) << "no names found under " << src;
    for (const std::string& n : names) EXPECT_TRUE(fs::exists(kPkg + "/assets/ui/" + n + ".png")) << n;
}

// A WAV file holds at least some samples and no full-scale sample.
bool plays_cleanly(const std::string& path, std::string& why) {
    std::ifstream f(path, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(f)), {});
    // The length is tested first because compare() throws when its start lies past the end of the
    // string. Bytes 4 to 7 hold a size and are not looked at.
    if (data.size() < 44 || data.compare(0, 4, "RIFF") || data.compare(8, 4, "WAVE")) { why = "not a WAV file"; return false; }
    // Beyond the 44 header bytes there must be at least 200 more, which is 100 samples of 16 bits.
    if (data.size() < 44 + 200) { why = "too short"; return false; }
    // Samples are read from byte 44 on, right after a plain header. The i + 1 test skips an odd
    // byte left at the end.
    for (size_t i = 44; i + 1 < data.size(); i += 2) {
        // Joins two bytes, low one first: 0xFF 0x7F gives 32767, which counts as clipping. Without
        // the uint8_t casts a low byte of 0x80 or more could be sign-extended and overwrite the
        // high byte.
        int16_t s = int16_t(uint8_t(data[i]) | uint8_t(data[i + 1]) << 8);
        if (s == 32767 || s == -32768) { why = "clips"; return false; }
    }
    return true;
}

TEST(PackagedFiles, EverySoundTheAudioTableAndTheGameNameIsThere) {
    const Json audio = load("data/audio.json");
    ASSERT_TRUE(audio.is_object());
    for (int music : {1, 12, 23}) EXPECT_TRUE(audio["music"].contains(std::to_string(music))) << "music " << music;
    for (int fx : {1, 2, 3, 4, 6, 10, 11, 12, 13, 14, 16, 30, 31, 32, 35})
        EXPECT_TRUE(audio["soundfx"].contains(std::to_string(fx))) << "effect " << fx;
    std::set<std::string> files = {"player_low_health", "create_item", "attack_failed_01", "button_toggle",
                                   "attack_success_hit_01"};
    const Json items = load("data/items.json");
    // Each item kind needs a hit sound of its own, with the file name built from the kind; the set
    // drops repeats.
    for (auto& [id, d] : items.items())
        if (d.contains("kind")) files.insert("attack_success_" + d["kind"].get<std::string>() + "_01");
    std::function<void(const Json&, std::set<std::string>&)> walk = [&](const Json& j, std::set<std::string>& out) {
        // Collects "file" from every object whose "t" is "sound", at any depth. The is_object()
        // test must come first, since value() throws on anything else.
        if (j.is_object() && j.value("t", "") == "sound") out.insert(j["file"]);
        // Only arrays and objects are entered. Looping over a plain Json value yields that value
        // itself, so without this test the recursion would never end.
        if (j.is_structured()) for (const Json& v : j) walk(v, out);
    };
    std::set<std::string> music;
    // This walk covers the whole table, so music names land in files too; the separate music set
    // lets the WAV loop skip them.
    walk(audio, files);
    walk(audio["music"], music);
    ASSERT_FALSE(music.empty());
    for (const std::string& f : files) {
        if (music.count(f)) continue;
        std::string why;
        EXPECT_TRUE(plays_cleanly(kPkg + "/assets/audio/" + f + ".wav", why)) << f << ": " << why;
    }
    // Music ships as Ogg Vorbis only: it decodes, loops of several seconds, never clips,
    // and the package carries no WAV copy of it.
    for (const std::string& f : music) {
        const std::string base = kPkg + "/assets/audio/" + f;
        EXPECT_FALSE(fs::exists(base + ".wav")) << f;
        auto pcm = content::read_ogg_vorbis(base + ".ogg");
        ASSERT_TRUE(pcm.has_value()) << f << " is not a playable Ogg Vorbis file";
        // Asks for more than four times the rate: at 22050 Hz, over 88200 samples.
        EXPECT_GT(pcm->samples.size(), size_t(pcm->rate * 4)) << f;
        float peak = 0;
        for (float v : pcm->samples) peak = std::max(peak, std::abs(v));
        // The peak is taken over absolute values, so negative swings count too, and it must stay a
        // little below a full scale of 1.0.
        EXPECT_LT(peak, 0.98f) << f << " clips";
        // Two bytes a sample divided by four: 88200 samples would be 176400 bytes of 16-bit data,
        // so the file must be under 44100.
        EXPECT_LT(fs::file_size(base + ".ogg"), pcm->samples.size() * 2 / 4) << f << " is hardly smaller than a WAV";
    }
}

TEST(PackagedFiles, InterfaceFontsAreTrueTypeWithTheirLicences) {
    for (const char* f : {"ui_default.ttf", "ui_pl.ttf", "ui_thai.ttf"}) {
        std::ifstream in(kPkg + "/assets/fonts/" + f, std::ios::binary);
        char magic[4] = {};
        // If the file is missing or too short, the unread bytes stay zero, and four zeros match
        // neither accepted signature.
        in.read(magic, 4);
        // Accepts the bytes 0, 1, 0, 0 or the word "true". The length is passed to std::string
        // because magic has no terminating zero.
        EXPECT_TRUE((magic[0] == 0 && magic[1] == 1 && magic[2] == 0 && magic[3] == 0) || std::string(magic, 4) == "true")
            << f << " is not a TrueType font";
    }
    for (const char* f : {"LICENSE-ui_default.txt", "LICENSE-ui_thai.txt"})
        EXPECT_GT(fs::file_size(kPkg + "/assets/fonts/" + f), 100u) << f;
}

}  // namespace
