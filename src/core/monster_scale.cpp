/*
 * Derives a monster's numbers from its level through quadratic hp and attack curves, and swaps
 * loot too high for that level for a lower item of the same line. The calls share one static
 * state: table() loads the scaling table on first need, scaled() reads it through curve(),
 * pair_at() and num() and caches the finished copy, and loot_item() groups the item table into
 * lines once. reload() drops all of this together, so it has to follow a change of the item table
 * or the scaling file.
 */
#include "core/monster_scale.hpp"

#include <cmath>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "core/items.hpp"
#include "engine/core/paths.hpp"

namespace tavri {

using engine::Json;

namespace {

struct State {
    bool built = false;
    Json table;
    std::map<std::pair<std::string, int64_t>, Json> cache;
    bool lines_built = false;
    std::map<int64_t, std::vector<int64_t>> lines;
    std::string path;
};

State& state() {
    static State s;
    return s;
}

// Halves away from zero, clamped into int64 (NaN gives 0).
int64_t round_sat(double x) {
    if (std::isnan(x)) return 0;
    double r = std::round(x);
    // The bound is the largest double below 2^63; casting 2^63 or more to int64 would be
    // undefined.
    if (r >= 9.2233720368547748e18) return std::numeric_limits<int64_t>::max();
    if (r <= -9.2233720368547748e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(r);
}

int64_t add_sat(int64_t a, int64_t b) {
    int64_t r;
    // A sum overflows only when both operands have the same sign, so b alone tells which limit was
    // passed.
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? std::numeric_limits<int64_t>::max()
                                                       : std::numeric_limits<int64_t>::min();
    return r;
}

Json defaults() {
    Json t = Json::object();
    t["hp"] = Json::array({25.0, 0.1});
    t["atk"] = Json::array({1.6, 0.002});
    t["def"] = 0.25;
    t["xp"] = Json::array({0.2, 1.6});
    t["gold"] = 0.05;
    t["animal"] = 0.6;
    return t;
}

const Json& table() {
    State& s = state();
    if (!s.built) {
        s.built = true;
        s.table = defaults();
        std::string path = s.path.empty() ? engine::data_path("data/dungeons.json") : s.path;
        if (auto parsed = engine::read_json_object(path)) {
            // Whole keys are replaced: an "hp" entry takes the place of both hp coefficients. If
            // the file cannot be read the defaults stay, and built prevents another try until
            // reload().
            const Json& over = engine::json_object(*parsed, "mon_scale");
            for (auto it = over.begin(); it != over.end(); ++it) s.table[it.key()] = it.value();
        }
    }
    return s.table;
}

// Element i of a pair of the table, the default's when the value given is not usable.
double pair_at(std::string_view key, size_t i) {
    static const Json def = defaults();
    const Json& v = engine::json_array(table(), key);
    double fallback = def[std::string(key)][i].get<double>();
    // A list shorter than two loses both elements to the defaults; in a full pair an unusable
    // number falls back alone.
    if (v.size() < 2) return fallback;
    return engine::to_num(v[i], fallback);
}

double num(std::string_view key) {
    static const Json def = defaults();
    return engine::json_num(table(), key, def[std::string(key)].get<double>());
}

// With the default hp pair, level 10 and power 1 give 25·10 + 0.1·100 = 260.
double curve(std::string_view key, double level, double power) {
    double a = pair_at(key, 0), b = pair_at(key, 1);
    return std::round((a * level + b * level * level) * power);
}

int64_t item_lv(int64_t id) { return engine::json_int(Items::instance().get_item(id), "lv", 1); }

}  // namespace

const Json& MonsterScale::cfg() { return table(); }

double MonsterScale::hp_at(double level, double power) { return curve("hp", level, power); }

double MonsterScale::atk_at(double level, double power) { return curve("atk", level, power); }

// A missing level reads as 0, which scaled() and loot_item() take as "do not adjust".
int64_t MonsterScale::level_of(const Json& def) { return engine::json_int(def, "level", 0); }

// The cache key is id and level without the definition, so an id must stand for one definition
// until reload(). Map nodes do not move, so a returned reference survives later insertions but not
// a reload().
const Json& MonsterScale::scaled(const std::string& id, const Json& def, int64_t level) {
    if (level <= 0 || !def.is_object() || def.empty()) return def;
    State& s = state();
    auto key = std::make_pair(id, level);
    if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;

    double pw = engine::json_num(def, "power", 1.0);
    if (engine::json_bool(def, "animal", false)) pw *= num("animal");
    double L = static_cast<double>(level);
    // Attack and defence grow with the root of power, hp and xp with power itself: power 4 gives
    // four times the hp but twice the attack. The max keeps a negative power out of sqrt.
    double spw = std::sqrt(std::max(pw, 0.0));

    Json out = def;
    out["level"] = level;
    out["scaled"] = true;
    out["hp"] = std::max<int64_t>(10, round_sat(hp_at(L, pw)));
    out["atk"] = std::max<int64_t>(4, round_sat(atk_at(L, spw)));
    out["def"] = round_sat(num("def") * L * spw);
    out["xp"] = std::max<int64_t>(1, round_sat(pair_at("xp", 0) * std::pow(L, pair_at("xp", 1)) * pw));
    const Json& gold = engine::json_array(def, "gold");
    if (gold.size() >= 2) {
        // At level 10 the default factor is 1 + 0.05·10 = 1.5, so gold [10, 20] becomes [15, 30].
        // Without a full pair the copy keeps the gold of the definition.
        double g = 1.0 + num("gold") * L;
        out["gold"] = Json::array({round_sat(engine::to_num(gold[0], 0.0) * g), round_sat(engine::to_num(gold[1], 0.0) * g)});
    }
    return s.cache.emplace(key, std::move(out)).first->second;
}

int64_t MonsterScale::loot_item(int64_t item, int64_t level) {
    if (level <= 0) return item;
    const Items& items = Items::instance();
    if (!items.exists(item)) return 0;
    int64_t cap = add_sat(level, LOOT_MARGIN);
    if (item_lv(item) <= cap) return item;
    // Items outside this id range belong to no line, so there is nothing to put in their place.
    if (item < 10000 || item >= 23000) return 0;

    State& s = state();
    if (!s.lines_built) {
        s.lines_built = true;
        for (auto it = items.defs().begin(); it != items.defs().end(); ++it) {
            const std::string& k = it.key();
            // At most five digits without a leading zero: stoll cannot overflow, and two keys
            // cannot give the same id.
            if (k.empty() || k.size() > 5 || k[0] == '0' || k.find_first_not_of("0123456789") != std::string::npos) continue;
            int64_t id = std::stoll(k);
            if (id >= 10000 && id < 23000 && id % 10 == 0) s.lines[id / 1000].push_back(id);
        }
    }
    int64_t base = item - item % 10;
    int64_t off = (base % 1000) / 10;
    auto line = s.lines.find(base / 1000);
    if (line == s.lines.end()) return 0;
    int64_t best = 0, best_lv = 0, best_dist = 0;
    for (int64_t id : line->second) {
        int64_t lv = item_lv(id);
        if (lv > cap) continue;
        int64_t dist = std::abs((id % 1000) / 10 - off);
        // The highest level within the cap wins, then the smallest offset distance; a full tie
        // keeps the earlier entry.
        if (best == 0 || lv > best_lv || (lv == best_lv && dist < best_dist)) {
            best = id;
            best_lv = lv;
            best_dist = dist;
        }
    }
    return best;
}

void MonsterScale::reload(const std::string& dungeons_path) {
    State& s = state();
    s = State{};
    // Set after the reset, which would otherwise clear it. The file is read at the next use of the
    // table.
    s.path = dungeons_path;
}

}  // namespace tavri
