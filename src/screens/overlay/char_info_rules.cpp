/*
 * Builds the texts, percentages and sorted rows of the character window from the inventory's state
 * and the static item, vocation, gathering and crafting tables. Each page has one entry function
 * that returns a filled struct by value, so nothing is cached and the caller asks again after a
 * change. The pages share two small helpers, one to cut fractions and one to read counters that
 * may have no entry yet.
 */
#include "screens/overlay/char_info_rules.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "activities/gathering.hpp"
#include "core/crafting.hpp"
#include "core/item_icons.hpp"
#include "core/items.hpp"
#include "core/lang.hpp"
#include "core/ui.hpp"
#include "core/vocation_data.hpp"
#include "engine/core/format.hpp"

namespace tavri {

namespace {

constexpr engine::Color GOLD{1.f, 0.84f, 0.35f, 1};
constexpr engine::Color MUTED{0.75f, 0.72f, 0.65f, 1};

// Cuts toward zero instead of rounding: 99.9 HP shows as 99, so a value never reads higher than it
// is while positive.
int64_t whole(double v) { return static_cast<int64_t>(std::trunc(v)); }

// Uses find rather than indexing, so a key that was never counted gives 0 and the counters stay
// unchanged.
int64_t count_of(const Counters& c, const std::string& key) {
    auto it = c.find(key);
    return it == c.end() ? 0 : it->second;
}

}  // namespace

// Adds up the ranges of all elements on the weapon: 3-5 of one and 2-4 of another give "5-9", with
// one badge for each. Without a weapon the result is "0-0" and the badge text is set to empty, so
// a caller's old badges do not survive.
std::string CharInfoRules::weapon_damage(const Inventory& inv, std::string* badges) {
    int64_t lo = 0, hi = 0;
    std::string marks;
    auto it = inv.equip.find("weapon");
    if (it != inv.equip.end() && it->second > 0) {
        const engine::Json& dmg = engine::json_object(Items::instance().get_item(it->second), "dmg");
        for (const auto& [el, range] : dmg.items()) {
            // A range needs two numbers. Other entries are passed over before they can add damage
            // or a badge, since get<double>() throws on a value of the wrong type.
            if (!range.is_array() || range.size() < 2 || !range[0].is_number() || !range[1].is_number()) continue;
            // Each bound is cut to a whole number before it is added, so 1.5 and 1.5 sum to 2, not
            // 3.
            lo += whole(range[0].get<double>());
            hi += whole(range[1].get<double>());
            marks += (marks.empty() ? "" : " ") + ItemIcons::elem_bb(el, 15);
        }
    }
    if (badges) *badges = marks;
    return engine::format("%d-%d", {lo, hi});
}

CharInfoRules::Profile CharInfoRules::profile(const Inventory& inv, const engine::Json& character) {
    Profile p;
    p.name = engine::json_str(character, "name", "");
    // The inventory's own name stands in when the character record has none.
    if (p.name.empty()) p.name = inv.char_name;
    p.line = engine::format("%s  ·  %s  ·  %s", {VocationData::vocation_name(inv.vocation),
                                                 std::string(inv.gender == "female" ? "Wanita" : "Pria"),
                                                 Lang::instance().t("id_level_levelnr_u", {inv.level})});
    // Keeps the divisor at 1 or more for the percentage, while the text below prints the unaltered
    // xp_next(). With 50 XP of 200 the bar stands at 25, and the clamp holds it at 100 if XP runs
    // past the need.
    const int64_t need = std::max<int64_t>(1, inv.xp_next());
    p.xp_percent = std::clamp(100.0 * static_cast<double>(inv.xp) / static_cast<double>(need), 0.0, 100.0);
    p.xp_text = engine::format("%d / %d", {inv.xp, inv.xp_next()});
    std::string badges;
    const std::string dmg = weapon_damage(inv, &badges);
    p.fight = engine::format("HP  %d / %d\nMP  %d / %d\nATK  %d  + senjata %s  %s     DEF  %d\nEmas  %d",
                             {whole(inv.hp), whole(inv.hp_max()), whole(inv.mp), whole(inv.mp_max()),
                              inv.attack_power(), dmg, badges, inv.def_(), inv.gold});
    p.protect = "Proteksi: ";
    // ELEMS and ELEM_LABEL are read with the same index, so both tables must keep the same order.
    for (size_t i = 0; i < Inventory::ELEMS.size(); ++i)
        p.protect += engine::format("%s%s %d%%", {std::string(i ? ", " : ""), std::string(Items::ELEM_LABEL[i]),
                                                  whole(inv.resist(Inventory::ELEMS[i]))});
    for (const std::string& id : VocationData::skill_ids_for(inv.vocation)) {
        const engine::Json& sk = VocationData::skill(id);
        // The "attack" slot is shown as S1 and any other slot as S2.
        const std::string slot = VocationData::skill_slot(id) == "attack" ? "S1" : "S2";
        const int rank = inv.skill_rank(id);
        std::string state;
        if (rank > 0) {
            state = engine::format("Rank %d/%d", {int64_t{rank}, int64_t{VocationData::MAX_RANK}});
            auto eq = inv.equipped.find(VocationData::skill_slot(id));
            // A trained skill gets the mark only while its own slot holds exactly this id, so
            // another skill in that slot leaves it unmarked.
            if (eq != inv.equipped.end() && eq->second == id) state += "  [" + slot + " terpasang]";
        } else {
            // At rank 0 the line shows the level from the skill's definition instead, 1 if it
            // names none.
            state = engine::format("Lv %d belum dilatih", {engine::json_int(sk, "level", 1)});
        }
        p.skills.push_back(engine::format("%s (%s): %s", {engine::json_str(sk, "name", id), slot, state}));
    }
    return p;
}

// The two figures in the heading have different sources. The total sums every kill counter,
// including ids that the monster table does not list, while seen and known count table entries
// only.
CharInfoRules::Monsters CharInfoRules::monsters(const Inventory& inv) {
    Monsters m;
    for (const auto& [id, n] : inv.stats.kills) m.total += n;
    for (const auto& [id, def] : Items::instance().monsters().items()) {
        if (!def.is_object()) continue;
        const int64_t n = count_of(inv.stats.kills, id);
        ++m.known;
        if (n > 0) ++m.seen;
        // Item 0 together with a monster id marks this as a monster row, and the window picks the
        // picture by that.
        m.rows.push_back({0, id, engine::json_str(def, "name", id), n});
    }
    // Highest count first, then by name, so the monsters with no kills end up in alphabetical
    // order at the bottom.
    std::stable_sort(m.rows.begin(), m.rows.end(), [](const Row& a, const Row& b) {
        return a.count != b.count ? a.count > b.count : a.name < b.name;
    });
    m.head = engine::format("Total dikalahkan: %d   (%d / %d jenis)", {m.total, m.seen, m.known});
    return m;
}

// Collects the progress and harvest of one kind, which serves as the key into the config and the
// counters. The bar measures progress through the steps of the current tier, not through the whole
// level range.
CharInfoRules::Gather CharInfoRules::gathering(const Inventory& inv, const std::string& kind) {
    Gather g;
    const int64_t lv = Gathering::level(inv, kind), max = Gathering::max_level(), steps = Gathering::steps();
    const int64_t tier = Gathering::tier_of_level(lv);
    g.head = engine::format("%s   %s", {Gathering::kind_label(kind), Gathering::rank_text(lv)});
    const bool top = lv >= max;
    const int64_t need = std::max<int64_t>(1, Gathering::xp_next(lv));
    // Finished steps plus the share of the current one, over all steps. If a tier had 100 steps,
    // step 41 with 30 of 60 XP would give (40 + 0.5) / 100, or 40.5 %. At the highest level the
    // bar is simply full.
    g.percent = top ? 100.0
                    : std::clamp(100.0 *
                                     (static_cast<double>(Gathering::step_of_level(lv) - 1) +
                                      static_cast<double>(Gathering::xp(inv, kind)) / static_cast<double>(need)) /
                                     static_cast<double>(steps),
                                 0.0, 100.0);
    const std::string first = top ? "Tingkat maksimum (T8 penuh)"
                                  : engine::format("XP tahap ini %d / %d", {Gathering::xp(inv, kind), Gathering::xp_next(lv)});
    // Left empty when no further tier remains to be announced.
    const std::string next = top || tier >= Gathering::TIERS
                                 ? ""
                                 : engine::format("T%d terbuka setelah %d/%d", {tier + 1, steps, steps});
    // Tier 4 reads "T4 & T3"; tier 1 has no lower neighbour and reads "T1".
    const std::string nodes = tier <= 1 ? "T1" : engine::format("T%d & T%d", {tier, tier - 1});
    auto book = inv.stats.gbook.find(kind);
    g.info = engine::format("%s   %s\nXP hanya dari node %s.  Total panen: %d\nMenuju Buku Keahlian: %d panen (buku di 500-1000)",
                            {first, next, nodes, count_of(inv.stats.harv, kind),
                             book == inv.stats.gbook.end() ? int64_t{0} : book->second.n});
    std::vector<engine::Json> res;
    for (const auto& r : engine::json_array(engine::json_object(Gathering::cfg(), "resources"), kind))
        if (r.is_object()) res.push_back(r);
    // Sorts copies by tier and then by "v", leaving the shared config in its own order.
    std::stable_sort(res.begin(), res.end(), [](const engine::Json& a, const engine::Json& b) {
        const int64_t ta = engine::json_int(a, "tier", 0), tb = engine::json_int(b, "tier", 0);
        return ta != tb ? ta < tb : engine::json_int(a, "v", 0) < engine::json_int(b, "v", 0);
    });
    std::vector<int64_t> items;
    for (const auto& r : res) items.push_back(engine::json_int(r, "item", 0));
    // Gems are listed for ore alone and are added after the sort, so they follow the ores in
    // config order.
    if (kind == "ore")
        for (const auto& gem : engine::json_array(Gathering::cfg(), "gems"))
            if (gem.is_object()) items.push_back(engine::json_int(gem, "item", 0));
    int64_t sum = 0;
    for (int64_t id : items) {
        // The counters are keyed by the item id written as decimal text. An item never gathered
        // still gets a row, with count 0.
        const int64_t n = count_of(inv.stats.got, std::to_string(id));
        sum += n;
        g.rows.push_back({id, "", Items::instance().item_name(id), n});
    }
    g.result = engine::format("Hasil %s: %d item", {std::string(kind == "hide" ? "kuliti" : "panen"), sum});
    return g;
}

// Builds two independent parts: the text lines for the stations and totals, and one row for each
// item made. Lines appear in the order they are pushed, so the order of the blocks below is the
// order on the page.
CharInfoRules::Crafter CharInfoRules::crafter(const Inventory& inv) {
    Crafter c;
    std::set<std::string> shown;
    for (const auto& st : Crafting::stations()) {
        const std::string id = engine::json_str(st, "id", "");
        // Leaves out service stations, and a station id that comes up again gets no second
        // heading.
        if (id.empty() || shown.count(id) || (st.contains("service") && st["service"] == true)) continue;
        shown.insert(id);
        const int64_t lv = Crafting::level(inv, id);
        int64_t tier = 0;
        // The loop runs through all eight tiers and keeps the highest one unlocked at this level.
        // If none is unlocked, the text says T0.
        for (int64_t t = 1; t <= 8; ++t)
            if (Crafting::unlock_level(t, id) <= lv) tier = t;
        c.lines.push_back({engine::format("%s   Lv %d", {Crafting::skill_label(id), lv}), GOLD, 13});
        const std::string xp = lv >= Crafting::max_level()
                                   ? "Level maksimum"
                                   : engine::format("XP %d / %d", {Crafting::xp(inv, id), Crafting::xp_next(lv)});
        c.lines.push_back({engine::format("%s   |   Bisa membuat sampai T%d   |   Dibuat: %d",
                                          {xp, tier, count_of(inv.stats.craft_st, id)}),
                           UI::PARCHMENT, 11});
    }
    int64_t total = 0;
    std::map<int64_t, int64_t> tiers, quality;
    for (const auto& [pid, n] : inv.stats.craft) {
        total += n;
        if (n <= 0) continue;
        int64_t id = 0;
        // stoll throws on a key that is not a number. Such an entry goes on as id 0, so its count
        // still reaches the total and the rows.
        try {
            id = std::stoll(pid);
        } catch (...) {
            id = 0;
        }
        const engine::Json& def = Items::instance().get_item(id);
        // Items without a positive tier stay out of the tier line but keep their row.
        if (const int t = Items::tier_of_def(def).first; t > 0) tiers[t] += n;
        // Only definitions that carry a base_id count toward quality. The clamp to 0 ... 4 matters
        // because the value is later used as an index into the quality names and colours.
        if (def.contains("base_id")) quality[std::clamp<int64_t>(engine::json_int(def, "quality", 0), 0, 4)] += n;
        c.rows.push_back({id, "", Items::instance().item_name(id), n});
    }
    c.lines.push_back({engine::format("Total barang dibuat: %d", {total}), UI::PARCHMENT, 12});
    if (!tiers.empty()) {
        std::string s = "Per tier:  ";
        bool first = true;
        for (const auto& [t, n] : tiers) {
            if (t < 1 || t > 8) continue;
            s += (first ? "" : "   ") + engine::format("T%d: %d", {t, n});
            first = false;
        }
        c.lines.push_back({s, UI::PARCHMENT, 11});
    }
    if (!quality.empty()) {
        std::string s = "Kualitas:  ";
        bool first = true;
        for (const auto& [q, n] : quality) {
            const auto& col = Items::QUALITY_COLORS[static_cast<size_t>(q)];
            // Colour channels from 0 to 1 become two hex digits with the fraction cut: 0.5 gives
            // 127 and so 7f.
            s += std::string(first ? "" : "   ") +
                 engine::format("[color=#%02x%02x%02x]%s: %d[/color]",
                                {int64_t(col.r * 255), int64_t(col.g * 255), int64_t(col.b * 255),
                                 std::string(Items::QUALITY_NAMES[static_cast<size_t>(q)]), n});
            first = false;
        }
        c.lines.push_back({s, UI::PARCHMENT, 11});
    }
    if (total <= 0)
        c.lines.push_back(
            {"Belum pernah membuat barang. Bicara dengan Pandai Besi atau Alkemis untuk mulai.", MUTED, 11});
    // A stable sort, so items with equal counts keep the order in which the counters were read.
    std::stable_sort(c.rows.begin(), c.rows.end(), [](const Row& a, const Row& b) { return a.count > b.count; });
    return c;
}

}  // namespace tavri
