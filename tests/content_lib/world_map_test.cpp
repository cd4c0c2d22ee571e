// The sample world as the game builds it: drawable rows, walkable and
// reachable places for everything that stands on the map, the regions the
// activities need, and fields whose monsters suit the quests that send
// players there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::json;
using Cell = std::pair<int, int>;

// Parses with exceptions turned off, so a file that is missing or malformed comes back as a null
// Json. Callers can then test the result with is_object instead of catching anything.
Json load_file(const std::string& path) {
    std::ifstream f(path);
    Json j = Json::parse(f, nullptr, false);
    return j.is_discarded() ? Json() : j;
}
Json load(const std::string& rel) { return load_file(std::string(TAVRI_TEST_PACKAGE_DIR) + "/" + rel); }
// The map's sources, where the designers' fields are drawn.
Json load_source(const std::string& rel) {
    // Steps two folders up from the fixtures, so rel counts from there and not from the package
    // folder that load reads.
    return load_file((std::filesystem::path(TAVRI_TEST_FIXTURES_DIR).parent_path().parent_path() / rel).string());
}

std::string lower(std::string s) {
    // tolower is undefined for negative values, and a plain char can be negative for bytes above
    // 127, hence the cast first.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Reads the first two elements and ignores the rest, so it serves bare cells as well as longer
// rows: [3, 7, 26, 1] gives {3, 7}. Going through double accepts 3.0 as well as 3.
Cell cell_of(const Json& j) { return {int(j[0].get<double>()), int(j[1].get<double>())}; }
// Splits a key such as "12,7" at its comma into {12, 7}. stoi throws when a part does not begin
// with a number.
Cell tile_of(const std::string& key) {  // "x,y"
    auto comma = key.find(',');
    return {std::stoi(key.substr(0, comma)), std::stoi(key.substr(comma + 1))};
}
// The same as cell_of for entries that are objects with "x" and "y", such as nodes and game
// spawns.
Cell xy_of(const Json& j) { return {int(j["x"].get<double>()), int(j["y"].get<double>())}; }

// One monster on the map, whichever list or form it was read from. The name is the key used to
// look it up in the monster table.
struct Spawn {
    Cell cell;
    std::string monster;
};

// Loads the data once for the whole suite and derives sets of cells from it: ground, water,
// blocked, safe and reached. The tests share that one State through s_ and ask it questions
// through the static helpers below, so a change made to it in one test would be seen by those that
// run later.
class WorldMap : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // s_ is set before the State is filled because walkable reads the sets through s_, and the
        // flood fill further down already calls it.
        s_ = new State();
        State& s = *s_;
        s.map = load("data/peta_baru.json");
        s.packs = load("data/packs.json");
        s.crafting = load("data/crafting.json");
        s.quests = load("data/quests.json");
        s.market = load("data/market.json");
        s.gathering = load("data/gathering.json");
        s.monsters = load("data/monsters.json");
        s.dungeons = load("data/dungeons.json");
        s.fields = load_source("content/map/places.json").value("fields", Json::array());
        // Without a map there is nothing to derive, so the sets stay empty and the first test
        // reports the missing file.
        if (!s.map.is_object()) return;
        for (const Json& sp : s.map.value("spawns", Json::array())) {
            // A spawn is either [x, y, "monster"] or an object with x, y and monster. Arrays of
            // another length carry no name this code can use and are left out of the list.
            if (sp.is_array() && sp.size() == 3) s.spawns.push_back({cell_of(sp), sp[2].get<std::string>()});
            else if (sp.is_object()) s.spawns.push_back({xy_of(sp), sp["monster"].get<std::string>()});
        }
        // These entries use the object form only and join the same list, so later checks treat
        // both sources alike.
        for (const Json& sp : s.map.value("game_spawns", Json::array()))
            s.spawns.push_back({xy_of(sp), sp["monster"].get<std::string>()});
        for (const Json& r : s.map["ground"]) {
            s.ground.insert(cell_of(r));
            // A ground row is [x, y, pack, sprite], and sprite 1 of pack 26 counts as water here.
            // The row [5, 9, 26, 1] puts {5, 9} into both ground and water.
            if (r[2] == 26 && r[3] == 1) s.water.insert(cell_of(r));
        }
        for (const Json& b : s.map["blocked"]) s.blocked.insert(cell_of(b));
        // What the world adds to the blocked cells: water, resource nodes and stations.
        for (const Cell& c : s.water) s.blocked.insert(c);
        // Once blocked, a node's own cell can never be in reached. That is why the tests ask
        // reachable_beside about nodes.
        for (const Json& n : s.map.value("game_nodes", Json::array())) s.blocked.insert(xy_of(n));
        // Sprite positions are offsets from the station's cell: offset [1, 0] on a station at [10,
        // 5] blocks {11, 5}. The station's own cell is blocked here only if one of its sprites has
        // offset [0, 0].
        for (const Json& st : s.crafting.value("stations", Json::array()))
            for (const Json& sp : st["sprites"]) s.blocked.insert(Cell{st["cell"][0].get<int>() + sp[0].get<int>(), st["cell"][1].get<int>() + sp[1].get<int>()});
        if (s.market.is_object() && s.market.contains("cell")) {  // the trader and the stall beside it
            Cell m = cell_of(s.market["cell"]);
            s.blocked.insert(m);
            for (const Json& sp : s.market.value("sprites", Json::array()))
                s.blocked.insert(Cell{m.first + sp[0].get<int>(), m.second + sp[1].get<int>()});
        }
        // value() returns a copy, and items() merely refers to the object it is called on. Holding
        // the copy in a variable keeps it alive for the length of the loop.
        const Json givers = s.quests.value("npcs", Json::object());
        for (auto& [tile, npc] : givers.items()) s.blocked.insert(tile_of(tile));
        const Json& safe = s.map["safe_zones"];
        for (const Json& r : safe.value("rects", Json::array())) {
            // A rectangle is two opposite corners, both included and in either order: [4, 6, 2, 6]
            // adds the three cells from {2, 6} to {4, 6}.
            const int ax = r[0].get<int>(), ay = r[1].get<int>(), bx = r[2].get<int>(), by = r[3].get<int>();
            for (int y = std::min(ay, by); y <= std::max(ay, by); ++y)
                for (int x = std::min(ax, bx); x <= std::max(ax, bx); ++x) s.safe.insert({x, y});
        }
        for (const Json& c : safe.value("cells", Json::array())) s.safe.insert(cell_of(c));
        // Everything reachable on foot from the start cell.
        std::deque<Cell> q;
        // The fill has to come after all the additions to blocked, since walkable depends on them.
        // If the start itself is not walkable, reached stays empty and every later reachable check
        // fails.
        Cell start = cell_of(s.map["start"]);
        if (walkable(start)) { q.push_back(start); s.reached.insert(start); }
        while (!q.empty()) {
            auto [x, y] = q.front();
            q.pop_front();
            // insert reports whether the cell was new, so a cell enters the queue once at most and
            // the loop ends on a finite map. Only the four straight neighbours count; two areas
            // that touch at a corner are not connected.
            for (Cell n : {Cell{x + 1, y}, Cell{x - 1, y}, Cell{x, y + 1}, Cell{x, y - 1}})
                if (walkable(n) && s.reached.insert(n).second) q.push_back(n);
        }
    }
    static void TearDownTestSuite() { delete s_; }

    // A cell needs a ground row and must not be blocked. Cells off the map have no ground row and
    // so are never walkable.
    static bool walkable(Cell c) { return s_->ground.count(c) && !s_->blocked.count(c); }
    static bool reachable(Cell c) { return s_->reached.count(c) > 0; }
    // A cell next to a reachable one, for things the player uses from beside them.
    static bool reachable_beside(Cell c) {
        auto [x, y] = c;
        // Looks at the four neighbours and not at the cell itself, which for a node or a trader is
        // blocked and so never reached.
        for (Cell n : {Cell{x + 1, y}, Cell{x - 1, y}, Cell{x, y + 1}, Cell{x, y - 1}})
            if (reachable(n)) return true;
        return false;
    }
    // Gives -1 inside the safe zone, 1 for yellow, 2 for red, 3 for black and 0 elsewhere, the
    // numbers that tier_zones is compared with. The order decides overlaps: safe wins over the
    // rest, and a cell listed as both yellow and red counts as 1.
    static int zone_of(Cell c) {
        if (s_->safe.count(c)) return -1;
        const char* names[3] = {"yellow", "red", "black"};
        for (int z = 0; z < 3; ++z)
            for (const Json& p : s_->map["pvp_zones"].value(names[z], Json::array()))
                if (cell_of(p) == c) return z + 1;
        return 0;
    }

    // True if one of the field's rectangles holds the cell. Corners are included and may come in
    // either order, so [10, 8, 4, 8] holds {7, 8} and also {4, 8}.
    static bool in_field(const Json& field, Cell c) {
        for (const Json& r : field["rects"]) {
            const int ax = r[0], ay = r[1], bx = r[2], by = r[3];
            if (c.first >= std::min(ax, bx) && c.first <= std::max(ax, bx) && c.second >= std::min(ay, by) &&
                c.second <= std::max(ay, by))
                return true;
        }
        return false;
    }
    // A monster without a level counts as level 0. The name must be in the table: [] yields null
    // for an unknown key, and value() throws on null.
    static int level_of(const std::string& monster) { return s_->monsters[monster].value("level", 0); }
    // Anything not marked as an animal is taken to attack, including a monster whose entry lacks
    // the flag.
    static bool aggressive(const std::string& monster) { return !s_->monsters[monster].value("animal", false); }

    // The loaded tables and what is derived from them. reached is a subset of ground without
    // blocked, and water is contained in both ground and blocked.
    struct State {
        Json map, packs, crafting, gathering, quests, market, monsters, dungeons, fields;
        std::set<Cell> ground, blocked, water, safe, reached;
        std::vector<Spawn> spawns;  // the map's monsters and animals
    };
    static State* s_;
};
WorldMap::State* WorldMap::s_ = nullptr;

TEST_F(WorldMap, HasEveryLayerAndAWorldOfTheIntendedSize) {
    const Json& m = s_->map;
    ASSERT_TRUE(m.is_object()) << "data/peta_baru.json missing";
    for (const char* k : {"ground", "border", "objects", "blocked"}) ASSERT_TRUE(m[k].is_array() && !m[k].empty()) << k;
    // The bounds start far outside a map of the sizes accepted below, so the first cell replaces
    // all four. What is measured is the bounding box: cells with x from 0 to 199 give a width of
    // 200, whatever gaps lie between them.
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -(1 << 20), y1 = -(1 << 20);
    for (const Cell& c : s_->ground) {
        x0 = std::min(x0, c.first); y0 = std::min(y0, c.second); x1 = std::max(x1, c.first); y1 = std::max(y1, c.second);
    }
    EXPECT_GE(x1 - x0 + 1, 150);
    EXPECT_GE(y1 - y0 + 1, 100);
    EXPECT_LE(x1 - x0 + 1, 300);
    EXPECT_LE(y1 - y0 + 1, 220);
}

TEST_F(WorldMap, EveryRowDrawsAnExistingStaticSprite) {
    for (const char* layer : {"ground", "border", "objects"})
        for (const Json& r : s_->map[layer]) {
            // x, y, pack and sprite are required; further elements are allowed and not looked at.
            // A shorter row ends the test, since the reads below would go past its end.
            ASSERT_GE(r.size(), 4u);
            // An unknown pack gives a null here, for which contains is false, so the row is
            // reported as a failed check.
            const Json& pack = s_->packs[std::to_string(int(r[2]))];
            bool found = false;
            // The sprite number has to appear in at least one of these groups. Only the index is
            // consulted; no picture is opened.
            for (const char* g : {"statics", "items", "creatures", "effects", "icons"})
                found = found || (pack.contains("groups") && pack["groups"].contains(g) && pack["groups"][g].contains(std::to_string(int(r[3]))));
            EXPECT_TRUE(found) << layer << " row " << r.dump();
        }
}

TEST_F(WorldMap, EveryWalkableCellIsReachableFromTheStart) {
    Cell start = cell_of(s_->map["start"]);
    ASSERT_TRUE(walkable(start)) << "start cell is not walkable";
    EXPECT_TRUE(s_->safe.count(start)) << "the start cell lies outside the town";
    int unreachable = 0;
    // The counter rises for every cell cut off, but only the first ten get a message. With 25 such
    // cells there are ten messages, and the check after the loop shows 25.
    for (const Cell& c : s_->ground)
        if (walkable(c) && !reachable(c) && unreachable++ < 10) ADD_FAILURE() << "cell " << c.first << "," << c.second << " cannot be reached";
    EXPECT_EQ(unreachable, 0);
}

TEST_F(WorldMap, DoorsOpenOntoReachableCellsWithWalkableGroundBelow) {
    // Doors of all kinds are gathered with a label first, so one loop can apply the same two
    // checks and still name the kind in a failure.
    std::vector<std::pair<std::string, Json>> doors;
    for (const char* k : {"shops", "skin_shops", "warehouses"})
        for (const Json& d : s_->map.value(k, Json::array())) doors.push_back({k, d});
    // Checked before the read below, because [] on a missing key would add a null and cell_of
    // needs two numbers.
    ASSERT_TRUE(s_->map.contains("guild_hall"));
    doors.push_back({"guild_hall", s_->map["guild_hall"]});
    for (const Json& l : s_->map.value("rent_lands", Json::array()))
        for (const Json& t : l["triggers"]) doors.push_back({"rent land " + l["id"].dump(), t});
    EXPECT_GE(s_->map["shops"].size(), 3u);
    EXPECT_FALSE(s_->map["skin_shops"].empty());
    EXPECT_FALSE(s_->map["warehouses"].empty());
    for (const auto& [what, d] : doors) {
        // y grows downwards, so a door at [12, 7] needs both {12, 7} and {12, 8} to be reachable.
        Cell c = cell_of(d), below{c.first, c.second + 1};
        EXPECT_TRUE(reachable(c)) << what << " door " << d.dump() << " cannot be reached";
        // closing a shop puts the player one cell below its door
        EXPECT_TRUE(reachable(below)) << what << " door " << d.dump() << " has no walkable cell below";
    }
}

// Goes through the raw lists again instead of the shared spawn list, because that one leaves out
// arrays longer than three elements, whose position has to hold to the same rules.
TEST_F(WorldMap, MonstersSpawnOnReachableCellsOutsideTownAndOffTheStart) {
    Cell start = cell_of(s_->map["start"]);
    std::vector<Cell> spawns;
    for (const Json& s : s_->map.value("spawns", Json::array())) {
        if (s.is_array() && s.size() >= 3) {
            spawns.push_back(cell_of(s));
            // Only in a row of exactly three elements is the third one a monster name to look up.
            if (s.size() == 3) {
                EXPECT_TRUE(load("data/monsters.json").contains(s[2].get<std::string>())) << s.dump();
            }
        } else if (s.is_object()) {
            spawns.push_back(xy_of(s));
        }
    }
    for (const Json& s : s_->map.value("game_spawns", Json::array())) {
        spawns.push_back(xy_of(s));
        // rfind with position 0 can match only at the very start, so this tests for the prefix: a
        // name holding "ani_" further on gives npos and fails.
        EXPECT_EQ(s["monster"].get<std::string>().rfind("ani_", 0), 0u) << s.dump();
    }
    EXPECT_GE(spawns.size(), 20u);
    for (const Cell& c : spawns) {
        EXPECT_NE(c, start) << "spawn on the start cell";
        EXPECT_TRUE(reachable(c)) << "spawn " << c.first << "," << c.second << " cannot be reached";
        EXPECT_FALSE(s_->safe.count(c)) << "spawn " << c.first << "," << c.second << " inside the safe zone";
    }
}

TEST_F(WorldMap, ResourceNodesStandWhereTheyCanBeWorkedAndTheirZonesAllowThem) {
    std::set<std::string> kinds;
    const Json& tz = s_->gathering.value("tier_zones", Json::object());
    for (const Json& n : s_->map["game_nodes"]) {
        Cell c = xy_of(n);
        std::string kind = n["kind"];
        kinds.insert(kind);
        EXPECT_TRUE(s_->ground.count(c)) << n.dump();
        // A fishing spot has to lie on a water cell, which is blocked; the player works it from
        // the bank, as the next check requires.
        if (kind == "fish") {
            EXPECT_TRUE(s_->water.count(c)) << "fishing spot off the water " << n.dump();
        }
        EXPECT_TRUE(reachable_beside(c)) << "node cannot be reached " << n.dump();
        std::string tier = std::to_string(n.value("tier", 0));
        // A tier that tier_zones does not list is unrestricted. For a listed one the zone number
        // must be in its list: with [2, 3], a node on a red cell (2) passes and one on a yellow
        // cell (1) fails.
        if (tz.is_object() && tz.contains(tier)) {
            int zone = zone_of(c);
            bool allowed = false;
            for (const Json& z : tz[tier]) allowed = allowed || z == zone;
            EXPECT_TRUE(allowed) << "tier " << tier << " node in zone " << zone << ": " << n.dump();
        }
    }
    // Hides are absent from this list because they come from animals, not from nodes.
    for (const char* k : {"wood", "ore", "fish"}) EXPECT_TRUE(kinds.count(k)) << k;
}

TEST_F(WorldMap, StationsFarmsLandsAndZonesAreInPlace) {
    for (const Json& st : s_->crafting.value("stations", Json::array())) {
        Cell c = cell_of(st["cell"]);
        EXPECT_TRUE(s_->ground.count(c) && !s_->water.count(c)) << "station " << st["id"];
        EXPECT_TRUE(s_->safe.count(c)) << "station " << st["id"] << " outside town";
        // The master stands one cell below the station unless the data gives a cell, which is an
        // offset: [-1, 1] from a station at [10, 5] means {9, 6}.
        Cell npc{c.first, c.second + 1};
        if (st.contains("npc") && st["npc"].contains("cell")) npc = {c.first + st["npc"]["cell"][0].get<int>(), c.second + st["npc"]["cell"][1].get<int>()};
        EXPECT_TRUE(reachable_beside(npc)) << "master of " << st["id"] << " cannot be reached";
        EXPECT_TRUE(reachable_beside(c)) << "station " << st["id"] << " cannot be reached";
    }
    const Json givers = s_->quests.value("npcs", Json::object());
    for (auto& [tile, npc] : givers.items()) {
        Cell c = tile_of(tile);
        EXPECT_TRUE(s_->ground.count(c) && s_->safe.count(c)) << "quest giver " << npc.value("name", tile) << " off the town ground";
        EXPECT_TRUE(reachable_beside(c)) << "quest giver " << npc.value("name", tile) << " cannot be reached";
    }
    if (s_->market.is_object() && s_->market.contains("cell")) {
        EXPECT_TRUE(reachable_beside(cell_of(s_->market["cell"]))) << "the market trader cannot be reached";
    }
    ASSERT_FALSE(s_->map["farm_plots"].empty());
    for (const Json& p : s_->map["farm_plots"]) EXPECT_TRUE(reachable(cell_of(p))) << "farm plot " << p.dump();
    ASSERT_FALSE(s_->map["rent_lands"].empty());
    for (const Json& l : s_->map["rent_lands"]) {
        EXPECT_GT(l["id"].get<int>(), 0);
        // Land cells only need ground under them; they may be blocked.
        for (const Json& c : l["cells"]) EXPECT_TRUE(s_->ground.count(cell_of(c))) << "land " << l["id"] << " cell " << c.dump();
    }
    for (const char* z : {"yellow", "red", "black"}) {
        EXPECT_FALSE(s_->map["pvp_zones"][z].empty()) << z;
        int inside = 0;
        // Each reachable cell adds 1. Counting these and not the listed cells catches a zone that
        // is drawn on the map but closed off.
        for (const Json& c : s_->map["pvp_zones"][z]) inside += reachable(cell_of(c));
        EXPECT_GT(inside, 100) << z << " zone cannot be entered";
    }
    EXPECT_GT(s_->water.size(), 500u) << "no lake or river to fish in";
}

TEST_F(WorldMap, EveryMonsterAndAnimalSpawnsInAFieldThatSuitsItsLevel) {
    ASSERT_FALSE(s_->fields.empty()) << "content/map/places.json draws no fields";
    for (const Json& f : s_->fields)
        ASSERT_TRUE(f.contains("name") && f["rects"].is_array() && f["levels"].size() == 2) << f.dump();
    ASSERT_FALSE(s_->spawns.empty());
    for (const Spawn& sp : s_->spawns) {
        // Asserted before level_of, which would throw for a name the table lacks.
        ASSERT_TRUE(s_->monsters.contains(sp.monster)) << sp.monster;
        const int lv = level_of(sp.monster);
        bool inside = false;
        // There is no break after a match: where fields overlap, the level must suit each field
        // that holds the cell. Both bounds are included, so levels [5, 8] accept 5 and 8 and
        // refuse 9.
        for (const Json& f : s_->fields) {
            if (!in_field(f, sp.cell)) continue;
            inside = true;
            EXPECT_TRUE(lv >= f["levels"][0].get<int>() && lv <= f["levels"][1].get<int>())
                << sp.monster << " Lv" << lv << " at " << sp.cell.first << "," << sp.cell.second << " in the field "
                << f["name"] << " of levels " << f["levels"].dump();
        }
        EXPECT_TRUE(inside) << sp.monster << " at " << sp.cell.first << "," << sp.cell.second << " lies in no field";
    }
}

// Where an objective is met on the world map: the monster's spawns, or the resource
// nodes (for hides, the animals) that yield the item. Empty when it has no place there.
std::vector<Cell> objective_cells(const Json& o, const Json& map, const Json& gathering,
                                  const std::vector<Spawn>& spawns) {
    std::vector<Cell> out;
    // Adds the cell of every spawn of that monster, so one objective can have many places.
    auto spawns_of = [&](const std::string& monster) {
        for (const auto& sp : spawns)
            if (sp.monster == monster) out.push_back(sp.cell);
    };
    if (o.value("type", "") == "kill") {
        spawns_of(o.value("monster", ""));
        return out;
    }
    // Objectives of other types have no place on the map and yield an empty list, which the caller
    // passes over.
    if (o.value("type", "") != "collect") return out;
    const Json& resources = gathering.value("resources", Json::object());
    for (const char* kind : {"hide", "wood", "ore", "fish"}) {
        for (const Json& r : resources.value(kind, Json::array())) {
            // The two defaults differ on purpose of the comparison: if both sides lack an item, -1
            // against -2 does not match.
            if (!r.is_object() || r.value("item", -1) != o.value("item", -2)) continue;
            if (std::string(kind) == "hide") {
                spawns_of(r.value("monster", ""));
            } else {
                // A node yields the resource when kind and tier agree, and for wood and ore v as
                // well. Each missing value counts as 1 on both sides.
                for (const Json& n : map.value("game_nodes", Json::array()))
                    if (n["kind"] == kind && n.value("tier", 1) == r.value("tier", 1) &&
                        (std::string(kind) == "fish" || n.value("v", 1) == r.value("v", 1)))
                        out.push_back(xy_of(n));
            }
            // The first resource with the item settles the answer, even if no spawn or node was
            // found for it; later entries with the same item are not tried.
            return out;
        }
    }
    return out;
}

// For each quest it finds the fields named in the text, checks that every objective with a place
// on the map can be met in one of them, compares the levels, and then searches for a way on foot
// that avoids strong monsters.
TEST_F(WorldMap, QuestsSendPlayersToTheFieldTheirTextNamesAlongAWayFreeOfStrongerMonsters) {
    // How many levels above a quest's own the aggressive monsters of its field, and of
    // the way there, may be; a monster wanders 4 cells from its spawn and chases from
    // its aggro radius.
    constexpr int MARGIN = 3, WANDER = 4;
    // A monster to be killed may be missing from the world map if some dungeon floor holds it.
    std::set<std::string> in_dungeons;
    for (const Json& f : s_->dungeons.value("floors", Json::array()))
        for (const Json& m : f.value("monsters", Json::array())) in_dungeons.insert(m.value("monster", ""));
    int checked = 0;
    for (auto& [id, q] : s_->quests["quests"].items()) {
        const int level = q.value("level", 1);
        const std::string text = lower(q.value("desc", ""));
        // Fields whose name occurs in the description, ignoring case. The pointers go into the
        // shared fields array, which must not change while they are in use.
        std::vector<const Json*> named;
        for (const Json& f : s_->fields)
            if (text.find(lower(f["name"].get<std::string>())) != std::string::npos) named.push_back(&f);
        // Only cells inside a named field become goals. A cell in two named fields is added twice,
        // which does no harm because goals are only searched for a near one.
        std::vector<Cell> goals;
        bool placed = false;
        for (const Json& o : q.value("objectives", Json::array())) {
            const std::vector<Cell> cells = objective_cells(o, s_->map, s_->gathering, s_->spawns);
            if (cells.empty()) {
                if (o.value("type", "") == "kill") {
                    EXPECT_TRUE(in_dungeons.count(o.value("monster", ""))) << id << ": " << o.dump() << " spawns nowhere";
                }
                // An objective with no place on the map adds no goal and does not count as placed.
                continue;
            }
            placed = true;
            bool in_named = false;
            for (const Cell& c : cells)
                for (const Json* f : named)
                    if (in_field(*f, c)) {
                        in_named = true;
                        goals.push_back(c);
                    }
            EXPECT_TRUE(in_named) << id << ": " << o.dump() << " is met in none of the fields its text names";
        }
        // A quest met wholly off the world map has no way to check and is not counted.
        if (!placed) continue;
        ++checked;
        // Without a named field there are no goals either, so going on would only report the same
        // quest again.
        if (named.empty()) {
            ADD_FAILURE() << id << ": the text names no field: " << q.value("desc", "");
            continue;
        }
        for (const Json* f : named)
            EXPECT_LE((*f)["levels"][1].get<int>(), level + MARGIN)
                << id << " (Lv" << level << ") sends players to " << (*f)["name"] << " " << (*f)["levels"].dump();

        // On foot from the start, never within reach of a monster too strong for the quest.
        std::set<Cell> danger;
        for (const Spawn& sp : s_->spawns) {
            // With a margin of 3, a level 4 quest tolerates aggressive monsters up to level 7;
            // from level 8 on they make cells dangerous.
            if (!aggressive(sp.monster) || level_of(sp.monster) <= level + MARGIN) continue;
            // With the default aggro of 5 the reach is 4 + 5 = 9 cells each way, a square of 19 by
            // 19 around the spawn. Town cells inside that square stay passable.
            const int r = WANDER + s_->monsters[sp.monster].value("aggro", 5);
            for (int y = sp.cell.second - r; y <= sp.cell.second + r; ++y)
                for (int x = sp.cell.first - r; x <= sp.cell.first + r; ++x)
                    if (!s_->safe.count({x, y})) danger.insert({x, y});
        }
        // Distance is the larger of the two axis differences: for a goal at {20, 20}, {24, 17} is
        // near with 4 and {25, 20} is not with 5.
        auto near_goal = [&](Cell c) {
            for (const Cell& g : goals)
                if (std::max(std::abs(c.first - g.first), std::abs(c.second - g.second)) <= WANDER) return true;
            return false;
        };
        const Cell start = cell_of(s_->map["start"]);
        // The same search as for reached, with the dangerous cells closed as well. The start is
        // entered without a test.
        std::set<Cell> seen{start};
        std::deque<Cell> todo{start};
        bool arrived = false;
        while (!todo.empty() && !arrived) {
            auto [x, y] = todo.front();
            todo.pop_front();
            // Coming near one goal is enough, whichever objective it belongs to, and it ends the
            // search.
            arrived = near_goal({x, y});
            for (Cell n : {Cell{x + 1, y}, Cell{x - 1, y}, Cell{x, y + 1}, Cell{x, y - 1}})
                if (walkable(n) && !danger.count(n) && seen.insert(n).second) todo.push_back(n);
        }
        EXPECT_TRUE(arrived) << id << " (Lv" << level << "): no way from the town to its place that keeps out of "
                             << "reach of monsters above Lv" << level + MARGIN;
    }
    // Guards against passing without having looked at any quest, for instance when no objective
    // could be placed.
    EXPECT_GT(checked, 0);
}

}  // namespace
