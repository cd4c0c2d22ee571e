/*
 * Does the market screen's number work and reply reading as static functions that keep no state
 * between calls. Counts and prices are clamped into range before saturating arithmetic combines
 * them, so odd input gives a bounded result. The reply readers keep the order of the entries and
 * pass over those of the wrong shape. For a trade's outcome, mirror() fills a Mirror and apply()
 * then plays it on an Inventory through take_from_bag(), so apply() belongs after a mirror() that
 * returned true.
 */
#include "screens/overlay/market_screen_rules.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <map>

#include "core/inventory.hpp"
#include "core/items.hpp"
#include "core/market_data.hpp"
#include "core/saturating.hpp"

namespace tavri {

namespace {

// A count from a reply beyond this is no count any bag could hold.
constexpr int64_t COUNT_CAP = 1'000'000'000;

constexpr std::array<std::string_view, 9> EQ_SLOTS = {"weapon", "helmet", "armor",    "legs", "amulet",
                                                      "ring",   "backpack", "shield", "cape"};

// An entry without durability counts as intact. One with durability must stand at DUR_MAX, so a
// single lost point keeps it out of sellable() and out of the takes of apply().
bool intact(const BagEntry& e) { return !e.has_dur() || e.dur >= Inventory::DUR_MAX; }

// A pair [item, count] of a reply; false for anything else.
bool read_stack(const engine::Json& v, MarketScreenRules::Stack& out) {
    if (!v.is_array() || v.size() < 2 || !v[0].is_number() || !v[1].is_number()) return false;
    out.item = engine::to_int(v[0], 0);
    // A negative count becomes 0 here and is then refused by the test below, like an item id of 0.
    out.n = std::clamp<int64_t>(engine::to_int(v[1], 0), 0, COUNT_CAP);
    return out.item > 0 && out.n > 0;
}

// A pair that read_stack() refuses is skipped without failing the rest. An item listed twice stays
// two stacks.
std::vector<MarketScreenRules::Stack> read_stacks(const engine::Json& obj, std::string_view key) {
    std::vector<MarketScreenRules::Stack> out;
    for (const engine::Json& v : engine::json_array(obj, key)) {
        MarketScreenRules::Stack s;
        if (read_stack(v, s)) out.push_back(s);
    }
    return out;
}

// Order ids may arrive as text or as whole numbers: "17" and 17 both give "17". A missing key, a
// fraction or another type gives an empty string.
std::string text_of(const engine::Json& obj, std::string_view key) {
    auto it = obj.find(std::string(key));
    if (it == obj.end()) return "";
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number_integer() || it->is_number_unsigned()) return std::to_string(engine::to_int(*it, 0));
    return "";
}

}  // namespace

int64_t MarketScreenRules::field_value(std::string_view text) {
    int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') continue;
        // "1.250" runs through 1, 12, 125 and 1250. A minus sign is skipped like the dot, so "-5"
        // reads as 5.
        v = sat_add(sat_mul(v, 10), c - '0');
    }
    return v;
}

int64_t MarketScreenRules::clamp_count(int64_t count, int64_t lo, int64_t hi) {
    // std::clamp is undefined when the upper bound lies below the lower. Raising hi to lo avoids
    // that, so a count of 5 in 1..0 gives 1.
    return std::clamp(count, lo, std::max(lo, hi));
}

int64_t MarketScreenRules::sale_preview(int64_t count, int64_t have, int64_t price, int64_t tax_ppm) {
    // With count 5, have 3 and price 100, g is 3 x 100 = 300. With have 0 the clamp still gives 1,
    // so the preview is for one piece.
    const int64_t g = sat_mul(clamp_count(count, 1, have), std::max<int64_t>(price, 1));
    return g - MarketTax::of(g, tax_ppm);
}

int64_t MarketScreenRules::tax_ppm(const engine::Json& data, int64_t known) {
    if (!data.is_object() || !data.contains("tax")) return known;
    return MarketTax::ppm_from_reply(data["tax"]).value_or(known);
}

int64_t MarketScreenRules::buy_total(int64_t price, int64_t count, int64_t open) {
    return sat_mul(std::max<int64_t>(price, 0), clamp_count(count, 1, open));
}

int64_t MarketScreenRules::max_affordable(int64_t gold, int64_t price, int64_t open) {
    const int64_t p = std::max<int64_t>(price, 1);
    // Gold 250 at price 100 with 5 open gives min(5, 2) = 2. The price is raised to at least 1
    // first, so the division below never meets a zero.
    if (gold < p) return 1;
    return std::max<int64_t>(1, std::min(open, gold / p));
}

int64_t MarketScreenRules::deposit(int64_t count, int64_t price) {
    return sat_mul(std::max<int64_t>(count, 1), std::max<int64_t>(price, 1));
}

std::string MarketScreenRules::badge_text(int64_t badge) {
    return std::to_string(std::clamp<int64_t>(badge, 0, BADGE_MAX));
}

bool MarketScreenRules::natural_less(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const unsigned char ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[j]);
        if (std::isdigit(ca) && std::isdigit(cb)) {
            size_t ie = i, je = j;
            while (ie < a.size() && a[ie] == '0') ++ie;
            while (je < b.size() && b[je] == '0') ++je;
            // Leading zeros are skipped, so "007" and "7" count as the same number. The digits are
            // compared as text and never converted, so a run of any length cannot overflow.
            size_t ia = ie, jb = je;
            while (ia < a.size() && std::isdigit(static_cast<unsigned char>(a[ia]))) ++ia;
            while (jb < b.size() && std::isdigit(static_cast<unsigned char>(b[jb]))) ++jb;
            // Longer runs of significant digits are larger numbers.
            if (ia - ie != jb - je) return ia - ie < jb - je;
            // Both runs have equal length here, so comparing them character by character gives the
            // numeric order.
            const int c = a.substr(ie, ia - ie).compare(b.substr(je, jb - je));
            if (c != 0) return c < 0;
            i = ia;
            j = jb;
            continue;
        }
        const int la = std::tolower(ca), lb = std::tolower(cb);
        if (la != lb) return la < lb;
        ++i;
        ++j;
    }
    // One name ran out with no difference found, so the one with less left sorts first. "a07" and
    // "a7" both have nothing left, and neither is less than the other.
    return a.size() - i < b.size() - j;
}

std::vector<MarketScreenRules::Stack> MarketScreenRules::sellable(const Inventory& inv, const engine::Json& filter) {
    std::map<int64_t, int64_t> total;
    std::vector<int64_t> order;
    for (const BagCell& c : inv.bag) {
        if (!c || c->n <= 0 || !intact(*c)) continue;
        if (!MarketData::tradeable(c->id) || !MarketData::matches(c->id, filter)) continue;
        // This test must come before the line below, because total[] inserts the id. The order
        // list keeps ids as first met in the bag, which the map alone would lose.
        if (!total.contains(c->id)) order.push_back(c->id);
        total[c->id] = sat_add(total[c->id], c->n);
    }
    std::vector<Stack> out;
    for (int64_t id : order) out.push_back({id, total[id]});
    const Items& items = Items::instance();
    // The sort is stable, so names that compare equal stay in the order the bag gave them.
    std::stable_sort(out.begin(), out.end(), [&](const Stack& a, const Stack& b) {
        return natural_less(items.item_name(a.item), items.item_name(b.item));
    });
    return out;
}

std::vector<int64_t> MarketScreenRules::catalogue() {
    struct Entry {
        std::string cat;
        int64_t grade, id;
    };
    std::vector<Entry> list;
    for (const auto& [key, def] : Items::instance().defs().items()) {
        if (!def.is_object() || engine::json_bool(def, "legacy", false)) continue;
        int64_t id = 0;
        // std::stoll throws on a key that does not start as a number or does not fit. Such a
        // definition is left out and the loop goes on.
        try {
            id = std::stoll(key);
        } catch (...) {
            continue;
        }
        const std::string slot = engine::json_str(def, "slot", "");
        const bool equipment = std::find(EQ_SLOTS.begin(), EQ_SLOTS.end(), slot) != EQ_SLOTS.end();
        // An item whose slot is not in EQ_SLOTS is not equipment and skips this test altogether.
        if (equipment && slot != "shield" && !engine::json_bool(def, "tier_eq", false)) continue;
        if (!MarketData::tradeable(id)) continue;
        list.push_back({MarketData::cat_of(id), MarketData::tier_raw(id) * 10 + MarketData::ench_raw(id), id});
    }
    // The id breaks the last ties, so the order is fully determined and needs no stable sort.
    std::sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) {
        if (a.cat != b.cat) return a.cat < b.cat;
        if (a.grade != b.grade) return a.grade < b.grade;
        return a.id < b.id;
    });
    std::vector<int64_t> out;
    out.reserve(list.size());
    for (const Entry& e : list) out.push_back(e.id);
    return out;
}

std::vector<MarketScreenRules::Row> MarketScreenRules::rows(const engine::Json& list) {
    std::vector<Row> out;
    if (!list.is_array()) return out;
    for (const engine::Json& v : list) {
        if (!v.is_object()) continue;
        Row r;
        r.id = text_of(v, "id");
        // Only "b" marks a buy order. A missing or different "t" reads as a sell order.
        r.sell = engine::json_str(v, "t", "s") != "b";
        r.item = engine::json_int(v, "i", 0);
        r.n = std::clamp<int64_t>(engine::json_int(v, "n", 0), 0, COUNT_CAP);
        // Without "n0" the original count falls back to the clamped n, so the order shows as
        // untouched, such as 5/5.
        r.n0 = std::clamp<int64_t>(engine::json_int(v, "n0", r.n), 0, COUNT_CAP);
        r.price = std::max<int64_t>(engine::json_int(v, "p", 0), 0);
        r.left = engine::json_int(v, "left", 0);
        r.own = engine::json_bool(v, "own", false);
        r.who = engine::json_str(v, "who", "");
        out.push_back(std::move(r));
    }
    return out;
}

std::vector<MarketScreenRules::Claim> MarketScreenRules::claims(const engine::Json& list) {
    std::vector<Claim> out;
    if (!list.is_array()) return out;
    for (const engine::Json& v : list) {
        if (!v.is_object()) continue;
        Claim c;
        c.item = engine::json_int(v, "i", 0);
        c.n = std::clamp<int64_t>(engine::json_int(v, "n", 0), 0, COUNT_CAP);
        c.gold = std::max<int64_t>(engine::json_int(v, "g", 0), 0);
        c.text = engine::json_str(v, "txt", "");
        out.push_back(std::move(c));
    }
    return out;
}

bool MarketScreenRules::mirror(const engine::Json& data, Mirror& out) {
    // Clearing first means a failed read leaves an empty mirror and not the contents of an earlier
    // one.
    out = {};
    if (!data.is_object()) return false;
    auto it = data.find("mk");
    if (it == data.end() || !it->is_object()) return false;
    out.take = read_stacks(*it, "take");
    out.add = read_stacks(*it, "add");
    out.gold_d = engine::json_int(*it, "gold_d", 0);
    out.rev = engine::json_int(*it, "rev", 0);
    return true;
}

int64_t MarketScreenRules::take_from_bag(Inventory& inv, int64_t item, int64_t n, bool intact_only) {
    int64_t taken = 0;
    for (BagCell& c : inv.bag) {
        if (taken >= n) break;
        if (!c || c->id != item || (intact_only && !intact(*c))) continue;
        // For n = 7 over cells of 5 and 4, this takes 5 and then 2, leaving 2 in the second cell.
        // A cell brought to 0 is emptied below, so no zero stack stays behind.
        const int64_t k = std::min<int64_t>(c->n, n - taken);
        c->n -= static_cast<int>(k);
        taken += k;
        if (c->n <= 0) c.reset();
    }
    return taken;
}

void MarketScreenRules::apply(Inventory& inv, const Mirror& m, const std::function<void(int64_t, int64_t)>& drop) {
    // Takes run before adds, so cells they empty can receive the new items.
    for (const Stack& s : m.take) take_from_bag(inv, s.item, s.n, true);
    for (const Stack& s : m.add) {
        // An id that Items does not know is passed over and reaches neither the bag nor `drop`.
        if (!Items::instance().exists(s.item)) continue;
        const int64_t left = inv.add_item(s.item, s.n, true);
        if (left > 0 && drop) drop(s.item, left);
    }
    // The change is signed: 50 gold with a change of -80 ends at 0.
    inv.gold = std::max<int64_t>(0, sat_add(inv.gold, m.gold_d));
    inv.applied_server_change(m.rev);
    // Listeners are told last, when bag, gold and revision have all been updated.
    inv.changed.emit();
}

}  // namespace tavri
