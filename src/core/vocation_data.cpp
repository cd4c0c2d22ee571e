/*
 * Keeps both parsed tables in one function-local static and answers queries by looking records up
 * in it. Queries reach the tables through loaded(), which fills them on first use, while load_from
 * writes through tables() so that loading does not call itself. A lookup that finds nothing ends
 * at a shared empty record, which lets the readers above it fall to their own defaults without
 * null checks. References returned by voc and skill point into the tables, so they must not be
 * kept across a call to load_from.
 */
#include "core/vocation_data.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

#include "core/assets.hpp"
#include "core/lang.hpp"
#include "core/saturating.hpp"
#include "core/table_file.hpp"
#include "engine/core/files.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/core/paths.hpp"

namespace tavri {
namespace {

using engine::Json;

struct Tables {
    bool loaded = false;
    Json vocations = Json::object();
    Json skills = Json::object();
};

Tables& tables() {
    static Tables t;
    return t;
}

const Tables& loaded() {
    Tables& t = tables();
    if (!t.loaded)
        VocationData::load_from(engine::data_path("data/vocations.json"), engine::data_path("data/skills.json"));
    return t;
}

// Static because voc and skill return references, and a local object would be gone by the time the
// caller read it.
const Json& empty_record() {
    static const Json e = Json::object();
    return e;
}

// Turns an id such as "dark_knight" into "Dark Knight".
std::string capitalise(std::string_view id) {
    std::string out(id);
    bool start = true;
    for (char& c : out) {
        if (c == '_') c = ' ';
        if (c == ' ') {
            start = true;
        } else if (start) {
            // toupper is defined only for unsigned char values and EOF, and a plain char holding a
            // non-ASCII byte may be negative.
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            start = false;
        }
    }
    return out;
}

// Entry of a per-rank list, rank limited to 1..length.
double rank_entry(const Json& sk, const char* key, int rank, double list_default) {
    auto it = sk.find(key);
    if (it == sk.end() || !it->is_array()) return list_default;
    // An empty list has to leave here: std::clamp below would get an upper bound of 0 under its
    // lower bound of 1, which is undefined.
    if (it->empty()) return list_default;
    int n = static_cast<int>(it->size());
    // A rank outside the list takes the nearest entry: with five entries, rank 0 reads the first
    // and rank 9 the fifth, at index 4.
    int idx = std::clamp(rank, 1, n) - 1;
    return engine::to_num((*it)[static_cast<size_t>(idx)], list_default);
}

}  // namespace

void VocationData::load_from(const std::string& vocations_path, const std::string& skills_path) {
    Tables& t = tables();
    t.vocations = TableFile::read(vocations_path);
    t.skills = TableFile::read(skills_path);
    // Set even when a file could not be used, so a failed load is not repeated, with its warnings,
    // on every query.
    t.loaded = true;
}

std::vector<std::string> VocationData::vocation_ids() {
    std::vector<std::string> ids;
    for (auto it = loaded().vocations.begin(); it != loaded().vocations.end(); ++it) ids.push_back(it.key());
    return ids;
}

const Json& VocationData::voc(std::string_view id) {
    const Json& v = loaded().vocations;
    auto it = v.find(std::string(id));
    // An entry that is not an object counts as missing, so callers can look keys up in whatever
    // they receive.
    if (it != v.end() && it->is_object()) return *it;
    it = v.find("warrior");
    if (it != v.end() && it->is_object()) return *it;
    return empty_record();
}

std::string VocationData::vocation_name(std::string_view id) {
    // The translated name of the vocation voc(id) resolves to, then the table's own name.
    const Json& table = loaded().vocations;
    std::string shown(id);
    // The same test as in voc(), so that the translation and the table's own name are taken from
    // one vocation.
    auto listed = [&table](const std::string& k) {
        auto it = table.find(k);
        return it != table.end() && it->is_object();
    };
    if (!listed(shown) && listed("warrior")) shown = "warrior";
    const Lang& lang = Lang::instance();
    if (std::string key = "id_vocation_" + shown; lang.has(key)) return lang.t(key);
    const Json& v = voc(id);
    auto it = v.find("name");
    if (it != v.end() && it->is_string()) return it->get<std::string>();
    return capitalise(id);
}

double VocationData::voc_num(std::string_view id, std::string_view key, double def) {
    return engine::json_num(voc(id), key, def);
}

const Json& VocationData::skill(std::string_view id) {
    const Json& s = loaded().skills;
    auto it = s.find(std::string(id));
    if (it != s.end() && it->is_object()) return *it;
    return empty_record();
}

bool VocationData::has_skill(std::string_view id) {
    const Json& s = loaded().skills;
    auto it = s.find(std::string(id));
    return it != s.end() && it->is_object();
}

std::vector<std::string> VocationData::all_skill_ids() {
    std::vector<std::string> ids;
    const Json& s = loaded().skills;
    for (auto it = s.begin(); it != s.end(); ++it) ids.push_back(it.key());
    return ids;
}

std::vector<std::string> VocationData::skill_ids_for(std::string_view vocation) {
    std::vector<std::pair<int64_t, std::string>> found;
    const Json& s = loaded().skills;
    for (auto it = s.begin(); it != s.end(); ++it) {
        if (!it->is_object()) continue;
        if (engine::json_str(*it, "vocation", "") != vocation) continue;
        // The level comes first because it is the sort key; a skill without one is placed as level
        // 1.
        found.emplace_back(engine::json_int(*it, "level", 1), it.key());
    }
    // Table order among equal levels.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> ids;
    for (auto& f : found) ids.push_back(std::move(f.second));
    return ids;
}

std::string VocationData::skill_icon_name(std::string_view id) {
    if (!has_skill(id)) return "";
    return engine::json_str(skill(id), "icon", "");
}

engine::TextureRef VocationData::skill_icon(std::string_view id) {
    const std::string name = skill_icon_name(id);
    if (name.empty()) return nullptr;
    return Assets::instance().ui(name);
}

std::string VocationData::skill_slot(std::string_view id) {
    return engine::json_str(skill(id), "slot", "attack");
}

double VocationData::val(std::string_view id, int rank) {
    const Json& sk = skill(id);
    if (!sk.contains("vals")) return 0.0;
    return rank_entry(sk, "vals", rank, 0.0);
}

double VocationData::cooldown(std::string_view id, int rank) {
    return rank_entry(skill(id), "cd", rank, 10.0);
}

double VocationData::mana_cost(std::string_view id, int rank) {
    // A negative table entry becomes 0, since a cost below zero would add mana when it is
    // subtracted.
    return std::max(0.0, rank_entry(skill(id), "mp", rank, 0.0));
}

std::string VocationData::mana_refusal(std::string_view id, int rank, double mp) {
    // A mana charge has its own minimum of 1 mana, and after passing it still goes through the
    // ordinary cost test below.
    if (engine::json_str(skill(id), "kind", "") == "mana_charge" && mp < 1) return "MP habis, Focus tidak berguna.";
    const double cost = mana_cost(id, rank);
    // The message rounds the cost up: at cost 12.5 with 12 mana the skill is refused and the text
    // asks for 13, where 12 would contradict the refusal.
    if (mp < cost)
        return engine::format("MP tidak cukup untuk %s (butuh %d).",
                              {engine::json_str(skill(id), "name", std::string(id)), static_cast<int64_t>(std::ceil(cost))});
    return {};
}

int64_t VocationData::rank_price(std::string_view id, int rank) {
    return sat_mul(engine::json_int(skill(id), "price", 0), rank);
}

std::string VocationData::unlock_quest(std::string_view id) { return "skill_" + std::string(id); }

std::string VocationData::describe(std::string_view id, int rank) {
    if (!has_skill(id)) return "";
    std::string desc = engine::json_str(skill(id), "desc", "");
    double v = val(id, std::max(rank, 1));
    std::string shown;
    double nearest = std::round(v);
    // Values within a millionth of a whole number lose their decimals: 15.0000001 is shown as 15,
    // but 2.5 as 2.50. Infinity and NaN must not reach the integer conversion.
    if (std::isfinite(v) && std::fabs(v - nearest) < 1e-6)
        shown = engine::format("%d", {static_cast<int64_t>(trunc_to_i64(nearest))});
    else
        shown = engine::format("%.2f", {v});
    std::string out;
    size_t pos = 0;
    // Replaces every placeholder. The search runs over desc while the result grows in out, so
    // inserted text is not scanned again; the step of 3 is the length of "{v}".
    while (true) {
        size_t hit = desc.find("{v}", pos);
        if (hit == std::string::npos) break;
        out.append(desc, pos, hit - pos);
        out += shown;
        pos = hit + 3;
    }
    out.append(desc, pos, std::string::npos);
    return out;
}

int VocationData::points_total(int64_t level) {
    // One point at level SKILL_POINT_FROM and one for each level after it: level 8 gives 1 and
    // level 20 gives 13. Lower levels come out at zero or below and are clamped to 0.
    return clamp_to_int(sat_add(sat_sub(level, SKILL_POINT_FROM), 1), 0, 1'000'000'000);
}

// Rank 1 takes no points and each later rank costs its own number, so rank 3 costs 3. The closed
// sum in points_spent must change together with this rule.
int VocationData::rank_cost(int rank) { return rank >= 2 ? rank : 0; }

int VocationData::points_spent(const SkillRanks& ranks) {
    int64_t total = 0;
    for (const auto& [id, rank] : ranks) {
        if (rank < 2) continue;
        // Widened before the multiplication, because a large rank times its successor would
        // overflow int. Rank 4 gives 4 * 5 / 2 - 1 = 9, which is 2 + 3 + 4.
        int64_t r = rank;
        total = sat_add(total, r * (r + 1) / 2 - 1);  // 2 + 3 + ... + r
    }
    return clamp_to_int(total, 0, 1'000'000'000);
}

int VocationData::points_left(int64_t level, const SkillRanks& ranks) {
    // Having spent more than the level grants reads as 0, not as a debt: level 10 grants 3 points,
    // and one skill at rank 3 has used 5.
    return std::max(0, points_total(level) - points_spent(ranks));
}

}  // namespace tavri
