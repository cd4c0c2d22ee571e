/*
 * Derives categories and filter answers from an item's JSON fields on each call and keeps no state
 * of its own. matches() applies its tests one after another and returns at the first that fails,
 * relying on cat_of() and the raw getters for the item's side of the comparison. The two fmt
 * functions are independent of the item table and turn numbers into display text.
 */
#include "core/market_data.hpp"

#include <algorithm>

#include "core/items.hpp"
#include "engine/core/ascii_text.hpp"

namespace tavri {

using engine::Json;

// The order of the tests decides the result. A recognised slot wins over the other fields, so a
// ring that also has "gbook" is still "ring"; an item without a slot counts as "misc" and falls
// through to the field tests.
std::string MarketData::cat_of(int64_t id) {
    const Items& items = Items::instance();
    if (!items.exists(id)) return "other";
    const Json& d = items.get_item(id);
    std::string slot = engine::json_str(d, "slot", "misc");
    if (slot == "weapon") return "weapon";
    if (slot == "shield") return "shield";
    if (slot == "helmet") return "helm";
    if (slot == "armor" || slot == "cape") return "armor";
    if (slot == "legs") return "legs";
    if (slot == "amulet") return "amulet";
    if (slot == "ring") return "ring";
    if (slot == "backpack") return "bag";
    if (d.contains("gbook")) return "book";
    auto res = d.find("res");
    // Tested before the general "res" case, so "gem" ends up in "rare" while another resource not
    // marked rare goes to "gather".
    if (engine::json_bool(d, "rare", false) || (res != d.end() && res->is_string() && *res == "gem")) return "rare";
    if (res != d.end()) return "gather";
    if (d.contains("tool") || d.contains("ftool")) return "tool";
    if (d.contains("heal_hp") || d.contains("heal_mp") || d.contains("buff")) {
        std::string name = engine::ascii_lower(engine::json_str(d, "name", "?"));
        bool potion = name.find("potion") != std::string::npos || name.find("ramuan") != std::string::npos;
        // A healing item without "buff" is a potion only if its name says so: "Ramuan Merah" gives
        // "potion", "Roti" gives "food".
        return (potion || d.contains("buff")) ? "potion" : "food";
    }
    if (engine::json_bool(d, "crop", false)) return "food";
    return "other";
}

std::string MarketData::cat_name(std::string_view key) {
    for (const auto& c : CATS)
        if (c.key == key) return std::string(c.label);
    // An unknown key is returned as its own label.
    return std::string(key);
}

int64_t MarketData::tier_raw(int64_t id) { return engine::json_int(Items::instance().get_item(id), "tier", 0); }

int64_t MarketData::ench_raw(int64_t id) {
    const Json& d = Items::instance().get_item(id);
    int64_t tier = engine::json_int(d, "tier", 0), v = engine::json_int(d, "v", 0);
    // Tier 4 with v 3 gives 3; tier 1 with v 3, or tier 4 with v 1, gives 0.
    return (tier >= 2 && v >= 2) ? v : 0;
}

int64_t MarketData::qual_raw(int64_t id) { return engine::json_int(Items::instance().get_item(id), "quality", 0); }

bool MarketData::matches(int64_t id, const Json& f) {
    std::string cat = engine::json_str(f, "cat", "all");
    if (cat != "all" && cat_of(id) != cat) return false;
    int64_t tier = engine::json_int(f, "tier", 0);
    if (tier > 0 && tier_raw(id) != tier) return false;
    int64_t ench = engine::json_int(f, "ench", 0);
    // Choice 1 stands for ".0", so it is compared with 0, while 2 to 4 are compared as they are. A
    // filter of 0 skips the test.
    if (ench > 0 && ench_raw(id) != (ench == 1 ? 0 : ench)) return false;
    const Json& d = Items::instance().get_item(id);
    std::string voc = engine::json_str(f, "voc", "");
    std::string item_voc = engine::json_str(d, "voc", "");
    // An item that names no vocation passes whichever one is asked for.
    if (!voc.empty() && !item_voc.empty() && voc != item_voc) return false;
    int64_t qual = engine::json_int(f, "qual", 0);
    // Choice 0 means no filter, so the qualities are shifted by one: choice 1, "Normal", matches a
    // stored quality of 0.
    if (qual > 0 && qual_raw(id) != qual - 1) return false;
    // Trimming makes a search of blanks count as no search. Both sides are lowered, so "SWORD"
    // finds "Iron Sword".
    std::string q = engine::ascii_lower(engine::trim_blanks(engine::json_str(f, "q", "")));
    if (!q.empty() && engine::ascii_lower(engine::json_str(d, "name", "?")).find(q) == std::string::npos) return false;
    return true;
}

bool MarketData::tradeable(int64_t id) {
    const Items& items = Items::instance();
    // exists() comes first so that get_item() is not asked for an unknown id.
    return items.exists(id) && !engine::json_bool(items.get_item(id), "no_trade", false);
}

std::string MarketData::fmt_gold(int64_t v) {
    // Unsigned magnitude so the most negative value has one too.
    uint64_t mag = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    std::string digits = std::to_string(mag);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A dot goes in where the digits left form whole groups of three: in "1500" at i = 1, with
        // three left. The i > 0 test keeps "150" from starting with a dot.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += '.';
        out += digits[i];
    }
    return v < 0 ? "-" + out : out;
}

std::string MarketData::fmt_left(int64_t sec) {
    if (sec <= 0) return "habis";
    if (sec >= 86400) return std::to_string(sec / 86400) + "h";
    if (sec >= 3600) return std::to_string(sec / 3600) + "j";
    // Units are cut, not rounded: 7300 seconds give "2j" and 3599 give "59m". Below a minute the
    // division yields 0, which is raised to 1.
    return std::to_string(std::max<int64_t>(1, sec / 60)) + "m";
}

}  // namespace tavri
