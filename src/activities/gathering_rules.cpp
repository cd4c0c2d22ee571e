/*
 * Answers the numeric and text questions of gathering from two inputs: the table held in one
 * process-wide slot and the character passed in. Lookups go through cfg, which fills the slot on
 * first use, and then mostly through section or kind_cfg, which give an empty object for what is
 * absent so that the readers fall back to built-in defaults. A raw skill level becomes a tier and
 * a step through steps(), and that tier decides the XP cost of a level and which nodes still
 * teach. Random results draw from the generator handed in; add_xp, book_tick and use_book are
 * where a character's progress changes.
 */
#include "activities/gathering_rules.hpp"

#include <algorithm>
#include <optional>

#include "core/crafting.hpp"
#include "core/inventory.hpp"
#include "core/items.hpp"
#include "core/premium.hpp"
#include "core/saturating.hpp"
#include "core/skill_climb.hpp"
#include "core/table_file.hpp"
#include "engine/core/format.hpp"
#include "engine/core/paths.hpp"

namespace tavri {

namespace {

// Empty until the first cfg(), set_cfg or load_file. As a local static it is built on first use,
// so it does not depend on the start-up order of other statics.
std::optional<engine::Json>& table_slot() {
    static std::optional<engine::Json> table;
    return table;
}

// One shared object lives for the whole program, so section and kind_cfg can return a reference
// even when there is nothing to point at.
const engine::Json& empty_object() {
    static const engine::Json empty = engine::Json::object();
    return empty;
}

// Only absence is covered here: a key holding a value of another type comes back as it is, which
// is why callers test is_object or is_array first. The reference points into the cached table, so
// do not keep it across set_cfg or load_file.
const engine::Json& section(std::string_view key) {
    const engine::Json& c = GatheringRules::cfg();
    auto it = c.find(key);
    if (it == c.end()) return empty_object();
    return *it;
}

bool has_key(const engine::Json& obj, std::string_view key) {
    return obj.is_object() && obj.find(key) != obj.end();
}

// Fewer than three entries give the white of a default Rgb; entries after the third are ignored.
Rgb rgb_of(const engine::Json& v) {
    if (!v.is_array() || v.size() < 3) return Rgb{};
    return Rgb{engine::to_num(v[0], 1.0), engine::to_num(v[1], 1.0), engine::to_num(v[2], 1.0)};
}

std::string item_str(const engine::Json& def, std::string_view key) {
    auto it = def.is_object() ? def.find(key) : def.end();
    if (!def.is_object() || it == def.end() || !it->is_string()) return {};
    return it->get<std::string>();
}

}  // namespace

// The slot is not emptied again once filled, so the file is read on the first call only and later
// edits to it show up only through load_file.
const engine::Json& GatheringRules::cfg() {
    auto& slot = table_slot();
    if (!slot) slot = TableFile::read(engine::data_path("data/gathering.json"));
    return *slot;
}

// A table that is not an object becomes an empty one. The slot still counts as filled, so every
// section then falls back to its defaults.
void GatheringRules::set_cfg(engine::Json table) {
    table_slot() = table.is_object() ? std::move(table) : engine::Json::object();
}

void GatheringRules::load_file(const std::string& path) { table_slot() = TableFile::read(path); }

// An unknown kind gives an empty object rather than an error, so its label, time, XP and tool come
// from the defaults of the functions that read them.
const engine::Json& GatheringRules::kind_cfg(std::string_view kind) {
    const engine::Json& kinds = section("kinds");
    if (!kinds.is_object()) return empty_object();
    auto it = kinds.find(kind);
    if (it == kinds.end() || !it->is_object()) return empty_object();
    return *it;
}

std::string GatheringRules::kind_label(std::string_view kind) {
    return engine::json_str(kind_cfg(kind), "label", kind);
}

std::string GatheringRules::kind_verb(std::string_view kind) {
    return engine::json_str(kind_cfg(kind), "verb", "Gathering");
}

// An exact match of tier and v wins; otherwise the first entry of that tier stands in. With
// entries v 1 and v 2 listed for tier 3, asking for v 4 gives the v 1 entry. A tier with no entry
// gives an empty object.
engine::Json GatheringRules::resource(std::string_view kind, int64_t tier, int64_t v) {
    const engine::Json& res = section("resources");
    if (!res.is_object()) return engine::Json::object();
    auto list = res.find(kind);
    if (list == res.end() || !list->is_array()) return engine::Json::object();
    const engine::Json* first_of_tier = nullptr;
    for (const auto& e : *list) {
        if (!e.is_object() || engine::json_int(e, "tier", 0) != tier) continue;
        if (engine::json_int(e, "v", 1) == v) return e;
        if (!first_of_tier) first_of_tier = &e;
    }
    return first_of_tier ? *first_of_tier : engine::Json::object();
}

// Tier 1 and plain nodes show no variant: (3, 2) gives "T3.2", while (3, 1) gives "T3" and (1, 2)
// gives "T1".
std::string GatheringRules::tier_tag(int64_t tier, int64_t v) {
    if (tier <= 1 || v <= 1) return engine::format("T%d", {tier});
    return engine::format("T%d.%d", {tier, v});
}

std::pair<int64_t, int64_t> GatheringRules::yield_range(int64_t tool_tier) {
    static const std::vector<std::pair<int64_t, int64_t>> defaults = {
        {1, 1}, {1, 2}, {1, 2}, {2, 3}, {2, 3}, {2, 4}, {3, 5}, {3, 5}};
    std::vector<std::pair<int64_t, int64_t>> pairs;
    const engine::Json& y = section("yield");
    if (y.is_array()) {
        for (const auto& p : y) {
            // A malformed row becomes {1, 1} instead of being dropped, because the position in the
            // list is the tool tier and a gap would shift the later tiers.
            if (p.is_array() && p.size() >= 2) pairs.emplace_back(engine::to_int(p[0], 1), engine::to_int(p[1], 1));
            else pairs.emplace_back(1, 1);
        }
    }
    const auto& use = pairs.empty() ? defaults : pairs;
    // Tool tiers count from 1, so tier 4 reads index 3, which is {2, 3} in the defaults. Tiers
    // below 1 use the first row and tiers past the end the last one.
    const int64_t idx = std::clamp<int64_t>(tool_tier, 1, static_cast<int64_t>(use.size())) - 1;
    return use[static_cast<size_t>(idx)];
}

Rgb GatheringRules::tier_color(int64_t tier) {
    static const Rgb colors[TIERS] = {{0.95, 0.95, 0.95}, {0.55, 1.0, 0.55}, {0.5, 0.75, 1.0}, {0.8, 0.55, 1.0},
                                      {1.0, 0.7, 0.3},    {1.0, 0.45, 0.35}, {0.4, 1.0, 0.95}, {1.0, 0.85, 0.2}};
    return colors[std::clamp<int64_t>(tier, 1, TIERS) - 1];
}

Rgb GatheringRules::variant_color(int64_t v) {
    static const Rgb defaults[4] = {{1.0, 0.93, 0.78}, {1.0, 0.9, 0.25}, {0.5, 1.0, 0.5}, {0.55, 0.75, 1.0}};
    const engine::Json& list = section("variant_colors");
    if (!list.is_array() || list.empty()) return defaults[std::clamp<int64_t>(v, 1, 4) - 1];
    // Variants count from 1, and one beyond the list takes the last colour instead of reading past
    // the end.
    const int64_t idx = std::clamp<int64_t>(v, 1, static_cast<int64_t>(list.size())) - 1;
    return rgb_of(list[static_cast<size_t>(idx)]);
}

Rgb GatheringRules::label_color(std::string_view kind, int64_t tier, int64_t v) {
    if (tier >= 2 && kind != "fish" && v >= 2) return variant_color(v);
    return tier_color(tier);
}

engine::Json GatheringRules::animal_spawns() {
    const engine::Json& a = section("animal_spawns");
    return a.is_array() ? a : engine::Json::array();
}

bool GatheringRules::event_v4() { return engine::json_bool(cfg(), "event_v4", false); }

// Gathering and crafting skills share the character's `gather` map and its defaults.
int64_t GatheringRules::level(const Inventory& inv, std::string_view kind) { return Crafting::level(inv, kind); }

int64_t GatheringRules::xp(const Inventory& inv, std::string_view kind) { return Crafting::xp(inv, kind); }

int64_t GatheringRules::steps() {
    // A zero or negative step count would divide by zero everywhere below, a huge one
    // would overflow the level arithmetic.
    return std::clamp<int64_t>(engine::json_int(cfg(), "steps", 100), 1, 1'000'000'000);
}

// With 100 steps, levels 1 to 100 are tier 1 and level 101 gives 100 / 100 + 1 = 2. The top level
// 801 would come out as 9, so the clamp holds it at 8.
int64_t GatheringRules::tier_of_level(int64_t lv) {
    return std::clamp<int64_t>(sat_sub(lv, 1) / steps() + 1, 1, TIERS);
}

// Counts from 1 within the tier: with 100 steps, level 100 is step 100 and level 101 is step 1.
// The top level would wrap round to step 1, so it is caught first and shown as a full tier.
int64_t GatheringRules::step_of_level(int64_t lv) {
    const int64_t s = steps();
    if (lv >= max_level()) return s;
    int64_t m = sat_sub(lv, 1) % s;
    // The remainder takes the sign of a negative level, so it is moved back into 0 to s - 1 before
    // the 1 is added.
    if (m < 0) m += s;
    return m + 1;
}

std::string GatheringRules::rank_text(int64_t lv) {
    const int64_t s = steps();
    if (lv >= max_level()) return engine::format("T%d  %d/%d (MAKS)", {int64_t{TIERS}, s, s});
    return engine::format("T%d  %d/%d", {tier_of_level(lv), step_of_level(lv), s});
}

// First level of a tier, the inverse of tier_of_level: tier 3 at 100 steps gives 2 * 100 + 1 =
// 201.
int64_t GatheringRules::unlock_level(int64_t tier) {
    return (std::clamp<int64_t>(tier, 1, TIERS) - 1) * steps() + 1;
}

// One level past the last step of tier 8: at 100 steps that is 801, since level 800 is still step
// 100 of the tier.
int64_t GatheringRules::max_level() { return TIERS * steps() + 1; }

// The same curve as the crafting skills.
int64_t GatheringRules::base_xp_next(int64_t lv) { return Crafting::xp_next(lv); }

// Each band is the XP of a whole tier, shared evenly among its levels: a band of 5000 over 100
// steps costs 50 a level. Tiers beyond the list use its last band, and the minimum of 1 keeps a
// zero band from making levels free.
int64_t GatheringRules::xp_next(int64_t lv) {
    const engine::Json& bands = section("tier_xp");
    if (!bands.is_array() || bands.empty()) return base_xp_next(lv);
    const int64_t t = std::min<int64_t>(tier_of_level(lv), static_cast<int64_t>(bands.size()));
    const double band = engine::to_num(bands[static_cast<size_t>(t - 1)], 0.0);
    return std::max<int64_t>(1, round_half_away(band / static_cast<double>(steps())));
}

// Nodes too far below the character's own tier teach nothing. At own tier 4 with xp_min_below 1,
// tier 3 and above give XP and tier 2 does not.
bool GatheringRules::gives_xp(const Inventory& inv, std::string_view kind, int64_t node_tier) {
    const int64_t own = tier_of_level(level(inv, kind));
    return node_tier >= sat_sub(own, engine::json_int(cfg(), "xp_min_below", 1));
}

// Each tier above the first adds half the base: 5 XP at tier 1 becomes 7.5 before rounding at tier
// 2 and 10 at tier 3.
int64_t GatheringRules::harvest_xp(std::string_view kind, int64_t node_tier) {
    const double base = engine::json_num(kind_cfg(kind), "xp", 5.0);
    return round_half_away(base * (1.0 + 0.5 * (static_cast<double>(node_tier) - 1.0)));
}

std::string GatheringRules::add_xp(Inventory& inv, std::string_view kind, int64_t amount) {
    const int64_t gained = round_half_away(static_cast<double>(amount) * Premium::mult("gather_xp"));
    const int64_t top = max_level();
    const int64_t s = steps();
    // Only a new tier and the top level are announced.
    return SkillClimb::add(inv, kind, gained, top, &GatheringRules::xp_next, [&](int64_t lv) {
        // At 100 steps, level 101 gives 100 % 100 = 0 and is announced as "T2  1/100", while level
        // 102 yields an empty text.
        if ((lv - 1) % s != 0 && lv != top) return std::string();
        return engine::format("%s naik ke %s!", {kind_label(kind), rank_text(lv)});
    });
}

// A tier the table does not mention may be gathered in any zone, but one whose entry is not a list
// is allowed nowhere. JSON keys are strings, hence the to_string.
bool GatheringRules::zone_ok(int64_t tier, int64_t zone) {
    const engine::Json& zones = section("tier_zones");
    if (!zones.is_object()) return true;
    auto it = zones.find(std::to_string(tier));
    if (it == zones.end()) return true;
    if (!it->is_array()) return false;
    for (const auto& z : *it) {
        if (z.is_number() && engine::to_int(z, -999) == zone) return true;
    }
    return false;
}

// A list of 1 and 2 reads "Zona Kuning & Merah"; zones above 3 have no name here and show their
// number. An empty result means there is nothing to show, not that the tier is open: zone_ok
// decides that.
std::string GatheringRules::zone_text(int64_t tier) {
    const engine::Json& zones = section("tier_zones");
    if (!zones.is_object()) return {};
    auto it = zones.find(std::to_string(tier));
    if (it == zones.end() || !it->is_array()) return {};
    static const char* names[] = {"Biru", "Kuning", "Merah", "Hitam"};
    std::string out;
    for (const auto& z : *it) {
        if (!z.is_number()) continue;
        const int64_t n = engine::to_int(z, -1);
        if (n < 0) continue;
        if (!out.empty()) out += " & ";
        out += n <= 3 ? std::string(names[n]) : std::to_string(n);
    }
    return out.empty() ? std::string() : "Zona " + out;
}

std::string GatheringRules::tool_type(std::string_view kind) {
    return engine::json_str(kind_cfg(kind), "tool", kind);
}

// Looks through the bag only. The comparison is strict, so of two tools of equal tier the one in
// the earlier cell is chosen.
ToolChoice GatheringRules::best_tool(const Inventory& inv, std::string_view kind) {
    const std::string wanted = tool_type(kind);
    ToolChoice best;
    for (const BagCell& cell : inv.bag) {
        if (!cell) continue;
        const engine::Json& def = Items::instance().get_item(cell->id);
        if (item_str(def, "tool") != wanted) continue;
        const int tier = clamp_to_int(engine::json_int(def, "tier", 1), -1000000, 1000000);
        // Testing !best first lets the first matching tool in whatever its tier, even one not
        // above the initial 0.
        if (!best || tier > best.tier) best = ToolChoice{cell->id, tier};
    }
    return best;
}

std::string GatheringRules::tool_name(std::string_view kind) {
    const std::string type = tool_type(kind);
    if (type == "axe") return "Kapak";
    if (type == "pickaxe") return "Beliung";
    if (type == "rod") return "Pancing";
    if (type == "knife") return "Pisau Kulit";
    return type;
}

// A tool reaches one tier above its own, but only for plain nodes: tier 3 works tier 4 at v 1, not
// tier 4 at v 2 and not tier 5.
bool GatheringRules::tool_can(int64_t tool_tier, int64_t node_tier, int64_t v) {
    if (node_tier <= tool_tier) return true;
    return node_tier == tool_tier + 1 && v <= 1;
}

double GatheringRules::tool_time_mult(int64_t tool_tier, int64_t node_tier) {
    const int64_t diff = std::clamp<int64_t>(sat_sub(tool_tier, node_tier), -1, 3);
    const std::string key = std::to_string(diff);
    const engine::Json& table = section("tool_tier_time");
    // section cannot tell a missing table from an empty one, so the key is checked as well.
    // Without the key the built-in factors apply; a table that merely lacks this difference gives
    // 1.0.
    if (!has_key(cfg(), "tool_tier_time") || !table.is_object()) {
        static const double defaults[] = {1.5, 1.0, 0.85, 0.72, 0.62};
        // The difference runs from -1 to 3 and the array from 0 to 4: tool 5 on node 3 gives 2,
        // index 3, factor 0.72.
        return defaults[diff + 1];
    }
    return engine::json_num(table, key, 1.0);
}

double GatheringRules::respawn_mult(int64_t v) {
    const engine::Json& m = section("respawn_mult");
    if (!m.is_object()) return 1.0;
    return engine::json_num(m, std::to_string(std::clamp<int64_t>(v, 1, 3)), 1.0);
}

// Skill takes off up to a quarter of the time, reached at the top level. With the default times
// and 100 steps, a tier 3 node has base 3.0 + 0.6 * 2 = 4.2; level 401 gives 1 - 0.25 * 400 / 800
// = 0.875, so a factor of 1.0 for the tool makes 3.675 seconds. The result does not drop below
// 0.6.
double GatheringRules::harvest_seconds(std::string_view kind, int64_t node_tier, int64_t skill_level, int64_t tool_tier) {
    const engine::Json& k = kind_cfg(kind);
    const double base = engine::json_num(k, "time", 3.0) + engine::json_num(k, "tier_time", 0.6) * (static_cast<double>(node_tier) - 1.0);
    const double span = static_cast<double>(std::max<int64_t>(max_level() - 1, 1));
    double speed = 1.0 - 0.25 * (static_cast<double>(skill_level) - 1.0) / span;
    speed *= tool_time_mult(tool_tier, node_tier);
    return std::max(0.6, base * speed);
}

// Gives a time even where tool_can would refuse the node, so that check has to be made separately.
double GatheringRules::harvest_time(const Inventory& inv, std::string_view kind, int64_t node_tier) {
    const ToolChoice tool = best_tool(inv, kind);
    return harvest_seconds(kind, node_tier, level(inv, kind), tool ? tool.tier : 1);
}

int64_t GatheringRules::yield_count(int64_t tool_tier, int64_t skill_level, engine::Rng& rng) {
    const auto [lo, hi] = yield_range(tool_tier);
    int64_t n = rng.randi_range(lo, hi);
    const double span = static_cast<double>(std::max<int64_t>(max_level() - 1, 1));
    // The chance of one extra item grows with skill to 35% at the top level; level 401 of 801
    // gives 17.5%. The cap below still holds, so a roll of 5 stays 5.
    if (rng.randf() < 0.35 * (static_cast<double>(skill_level) - 1.0) / span) n = sat_add(n, 1);
    return std::min<int64_t>(n, 5);
}

int64_t GatheringRules::fish_roll(int64_t tier, engine::Rng& rng) {
    const engine::Json& res = section("resources");
    std::vector<const engine::Json*> pool;
    if (res.is_object()) {
        auto fish = res.find("fish");
        if (fish != res.end() && fish->is_array()) {
            const bool events = event_v4();
            for (const auto& e : *fish) {
                if (!e.is_object() || engine::json_int(e, "tier", 0) != tier) continue;
                // Fish of variant 4 and up join the pool only while the event switch is on.
                if (engine::json_int(e, "v", 1) >= 4 && !events) continue;
                pool.push_back(&e);
            }
        }
    }
    if (pool.empty()) return 460;
    int64_t total = 0;
    for (const auto* e : pool) total = sat_add(total, engine::json_int(*e, "w", 1));
    // Weighted pick: with weights 3 and 1, r lies in 0 to 3. An r of 2 drops to -1 at the first
    // fish and picks it; 3 drops to 0, then to -1 at the second. The max keeps the range valid
    // when the weights sum to 0, and then the first fish is returned after the loop.
    int64_t r = rng.randi_range(0, std::max<int64_t>(total, 1) - 1);
    for (const auto* e : pool) {
        r = sat_sub(r, engine::json_int(*e, "w", 1));
        if (r < 0) return engine::json_int(*e, "item", 0);
    }
    return engine::json_int(*pool.front(), "item", 0);
}

int64_t GatheringRules::harvest_item(std::string_view kind, int64_t tier, int64_t v, engine::Rng& rng) {
    if (kind == "fish") return fish_roll(tier, rng);
    return engine::json_int(resource(kind, tier, v), "item", 0);
}

// Each gem rolls on its own, so one harvest may give several or none. Gems above the node's tier
// are skipped before drawing and use up no random number.
std::vector<int64_t> GatheringRules::gem_rolls(int64_t node_tier, engine::Rng& rng) {
    std::vector<int64_t> found;
    const engine::Json& gems = section("gems");
    if (!gems.is_array()) return found;
    for (const auto& g : gems) {
        if (!g.is_object()) continue;
        if (node_tier < engine::json_int(g, "min_tier", 1)) continue;
        if (rng.randf() < engine::json_num(g, "chance", 0.0)) found.push_back(engine::json_int(g, "item", 0));
    }
    return found;
}

int64_t GatheringRules::book_id(std::string_view kind, int64_t tier) {
    const engine::Json& book = section("book");
    std::vector<std::string> kinds = {"wood", "ore", "fish", "hide"};
    if (book.is_object()) {
        auto it = book.find("kinds");
        if (it != book.end() && it->is_array()) {
            kinds.clear();
            // An entry that is not a string keeps its place as "", because the ids below depend on
            // each kind's position.
            for (const auto& k : *it) kinds.push_back(k.is_string() ? k.get<std::string>() : std::string());
        }
    }
    auto pos = std::find(kinds.begin(), kinds.end(), kind);
    if (pos == kinds.end()) return 0;
    const int64_t k = pos - kinds.begin();
    const int64_t first = book.is_object() ? engine::json_int(book, "first_id", 820) : 820;
    // Ids run in blocks of 8 tiers per kind: with the default list, fish is at position 2, so its
    // tier 3 book is 820 + 16 + 2 = 838. Reordering the list therefore changes which book a
    // harvest gives.
    return sat_add(first, 8 * k + std::clamp<int64_t>(tier, 1, TIERS) - 1);
}

int64_t GatheringRules::book_xp(int64_t /*tier*/) {
    const engine::Json& book = section("book");
    return book.is_object() ? engine::json_int(book, "xp", 500) : 500;
}

// One counter per kind: n is the harvests since the last book and g the goal, drawn between min
// and max. All tiers of a kind share it, so the harvest that reaches the goal decides the book's
// tier. With g at 600, the 600th harvest returns the book, resets n and draws a new goal.
int64_t GatheringRules::book_tick(Inventory& inv, std::string_view kind, int64_t tier, engine::Rng& rng) {
    if (!has_key(cfg(), "book")) return 0;
    const int64_t id = book_id(kind, tier);
    if (id == 0) return 0;
    const engine::Json& book = section("book");
    const int64_t lo = engine::json_int(book, "min", 500);
    const int64_t hi = engine::json_int(book, "max", 1000);
    BookCounter& counter = inv.stats.gbook[std::string(kind)];
    int64_t n = counter.n;
    int64_t g = counter.g;
    // A goal of 0 or less means none has been drawn yet, as for a kind's first harvest.
    if (g <= 0) g = rng.randi_range(lo, hi);
    n = sat_add(n, 1);
    int64_t found = 0;
    if (n >= g) {
        found = id;
        n = 0;
        g = rng.randi_range(lo, hi);
    }
    counter = BookCounter{n, g};
    return found;
}

BookUse GatheringRules::use_book(Inventory& inv, int64_t item_id) {
    const engine::Json& def = Items::instance().get_item(item_id);
    const std::string kind = item_str(def, "gbook");
    const std::string label = kind_label(kind);
    // Checked before any XP is added, so at the top level the reader gets a refusal and the skill
    // is left untouched.
    if (level(inv, kind) >= max_level()) {
        return BookUse{false, engine::format("Skill %s sudah level maksimum.", {label})};
    }
    const int64_t amount = book_xp(engine::json_int(def, "tier", 1));
    const std::string up = add_xp(inv, kind, amount);
    const std::string name = engine::json_str(def, "name", "Buku");
    return BookUse{true, engine::format("Membaca %s: +%d XP %s.%s", {name, amount, label, up.empty() ? std::string() : " " + up})};
}

void GatheringRules::install_book_hook(Inventory& inv) { inv.hooks.use_book = &GatheringRules::use_book; }

}  // namespace tavri
