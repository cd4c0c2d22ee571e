/*
 * Runs the quest entries of an Inventory against a book of quests and givers, which is loaded on
 * first use or set by the caller. An entry is created as "active" by accept(), gathers counts
 * through on_kill() and on_craft(), and becomes "done" in turn_in(), which pays the reward.
 * Collect objectives store no count: progress() reads the bag each time. Whether a giver is
 * locked, finished or has something to offer is worked out from those entries at each call, so no
 * state is kept for the giver itself.
 */
#include "core/quests.hpp"

#include <algorithm>
#include <charconv>
#include <optional>

#include "core/crafting.hpp"
#include "core/inventory.hpp"
#include "core/items.hpp"
#include "core/saturating.hpp"
#include "core/table_file.hpp"
#include "core/vocation_data.hpp"
#include "engine/core/format.hpp"
#include "engine/core/paths.hpp"

namespace tavri {

namespace {

struct Book {
    engine::Json quests = engine::Json::object();
    std::vector<QuestGiver> npcs;
};

// Stays empty until the first lookup, so a set_book() or load_file() made earlier keeps the
// packaged file from being read. Filling it again replaces the whole Book: references obtained
// from book(), quest(), objectives() or npcs() must not be held across that.
std::optional<Book>& book_slot() {
    static std::optional<Book> book;
    return book;
}

// Static, so functions returning a reference have something lasting to return when a lookup fails.
const engine::Json& empty_object() {
    static const engine::Json empty = engine::Json::object();
    return empty;
}

// A whole number with optional blanks around it ("12", " 12").
bool parse_whole(std::string_view text, int64_t& out) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.empty()) return false;
    // from_chars stops at the first character it cannot use, so "12a" would pass as 12. Requiring
    // ptr to reach the end refuses it.
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && ptr == text.data() + text.size();
}

Book build_book(const engine::Json& root) {
    Book b;
    if (!root.is_object()) return b;
    b.quests = engine::json_object(root, "quests");
    for (const auto& el : engine::json_object(root, "npcs").items()) {
        const std::string& key = el.key();
        const size_t comma = key.find(',');
        // Exactly one comma is required: "10, 7" gives x = 10 and y = 7, while "10" and "1,2,3"
        // are skipped without stopping the load.
        if (comma == std::string::npos || key.find(',', comma + 1) != std::string::npos) continue;
        QuestGiver g;
        if (!parse_whole(std::string_view(key).substr(0, comma), g.x)) continue;
        if (!parse_whole(std::string_view(key).substr(comma + 1), g.y)) continue;
        // The key is kept as spelled, and npc_by_key() compares text: a giver stored as "10, 7" is
        // not found under "10,7".
        g.key = key;
        g.npc = el.value().is_object() ? el.value() : engine::Json::object();
        b.npcs.push_back(std::move(g));
    }
    return b;
}

const Book& the_book() {
    auto& slot = book_slot();
    if (!slot) slot = build_book(TableFile::read(engine::data_path("data/quests.json")));
    return *slot;
}

bool exists(std::string_view id) { return engine::json_has(the_book().quests, id); }

int64_t need_of(const engine::Json& objective) { return engine::json_int(objective, "n", 1); }

// Reads 0 where the entry has no count at this index, so an entry with fewer counts than the quest
// has objectives still works. store() is the counterpart that fills such gaps with zeros.
int64_t stored(const QuestEntry& e, size_t i) {
    if (!e.p.is_array() || i >= e.p.size()) return 0;
    return engine::to_int(e.p[i], 0);
}

void store(QuestEntry& e, size_t i, int64_t value) {
    if (!e.p.is_array()) e.p = engine::Json::array();
    while (e.p.size() <= i) e.p.push_back(0);
    e.p[i] = value;
}

std::string progress_line(const Inventory& inv, std::string_view id) {
    const engine::Json& q = Quests::quest(id);
    std::string counts;
    for (const auto& p : Quests::progress(inv, id)) {
        if (!counts.empty()) counts += " ";
        counts += engine::format("%d/%d", {p.cur, p.need});
    }
    std::string line = "Quest \"" + engine::json_str(q, "name", id) + "\": " + counts;
    if (Quests::is_ready(inv, id)) line += "  - selesai, temui NPC!";
    return line;
}

// Adds `by` to every matching objective of active, unpaused quests; one line per quest that moved.
template <class Match>
std::vector<std::string> count_objectives(Inventory& inv, std::string_view type, int64_t by, Match match) {
    std::vector<std::string> lines;
    for (auto& [id, entry] : inv.quests) {
        // An entry whose quest is not in the book is passed over but not removed, so its counts
        // are still there if the quest returns.
        if (entry.s != "active" || entry.off || !exists(id)) continue;
        const engine::Json& objs = Quests::objectives(id);
        bool gained = false;
        for (size_t i = 0; i < objs.size(); ++i) {
            const engine::Json& o = objs[i];
            if (engine::json_str(o, "type", "") != type || !match(o)) continue;
            const int64_t need = need_of(o);
            const int64_t cur = stored(entry, i);
            // A full objective does not count as movement; otherwise each further kill would
            // report the same finished line again.
            if (cur >= need) continue;
            // Stops at the need: at 9 of 10, a batch of 5 stores 10. sat_add keeps a very large
            // `by` from overflowing before std::min can cap it.
            store(entry, i, std::min(need, sat_add(cur, by)));
            gained = true;
        }
        // Built after the inner loop, so a quest with two matching objectives gives one line
        // showing both new counts.
        if (gained) lines.push_back(progress_line(inv, id));
    }
    return lines;
}

}  // namespace

void Quests::set_book(engine::Json book) { book_slot() = build_book(book); }

void Quests::load_file(const std::string& path) { book_slot() = build_book(TableFile::read(path)); }

const engine::Json& Quests::book() { return the_book().quests; }

const std::vector<QuestGiver>& Quests::npcs() { return the_book().npcs; }

// An unknown id or a record that is not an object gives an empty object. Field reads then take
// their defaults and objectives() comes back empty, so callers need no null check.
const engine::Json& Quests::quest(std::string_view id) {
    const engine::Json& qs = the_book().quests;
    auto it = qs.find(id);
    if (it == qs.end() || !it->is_object()) return empty_object();
    return *it;
}

std::string Quests::state(const Inventory& inv, std::string_view id) {
    const QuestEntry* e = inv.quests.get(id);
    return e ? e->s : std::string();
}

const engine::Json& Quests::objectives(std::string_view id) { return engine::json_array(quest(id), "objectives"); }

int64_t Quests::item_count(const Inventory& inv, int64_t item) { return inv.bag_count(item); }

// Results follow the order of the objectives, and index i also picks the stored count. Reordering
// a quest's objectives in the book therefore attaches saved counts to different ones.
std::vector<ObjectiveProgress> Quests::progress(const Inventory& inv, std::string_view id) {
    std::vector<ObjectiveProgress> out;
    const QuestEntry* entry = inv.quests.get(id);
    const engine::Json& objs = objectives(id);
    for (size_t i = 0; i < objs.size(); ++i) {
        const engine::Json& o = objs[i];
        const std::string type = engine::json_str(o, "type", "");
        ObjectiveProgress p;
        p.need = need_of(o);
        int64_t cur = 0;
        if (type == "collect") {
            p.text = engine::format("Bawa %s", {Items::instance().item_name(engine::json_int(o, "item", 0))});
            cur = item_count(inv, engine::json_int(o, "item", 0));
        } else if (type == "craft") {
            p.text = engine::format("Buat %s", {craft_label(o)});
            cur = entry ? stored(*entry, i) : 0;
        } else {
            // Types other than "collect" and "craft" are worded as kills; "?" stands in when no
            // monster is named.
            std::string name = "?";
            if (engine::json_has(o, "monster")) {
                const std::string mid = engine::json_str(o, "monster", "");
                name = engine::json_str(Items::instance().get_monster(mid), "name", mid.empty() ? "?" : mid);
            }
            p.text = engine::format("Kalahkan %s", {name});
            cur = entry ? stored(*entry, i) : 0;
        }
        // Capped for display: 14 items carried for a need of 10 show as 10/10.
        p.cur = std::min(cur, p.need);
        out.push_back(std::move(p));
    }
    return out;
}

// Since collect counts come from the bag, a quest can stop being ready when items leave it. An
// active quest without objectives is ready at once, and pausing plays no part here.
bool Quests::is_ready(const Inventory& inv, std::string_view id) {
    if (state(inv, id) != "active") return false;
    for (const auto& p : progress(inv, id)) {
        if (p.cur < p.need) return false;
    }
    return true;
}

// The first bar that applies is returned, so a player short of both level and earlier quest is
// told about the level. An empty `who.done` counts no quest as done. The lock on the giver is a
// separate question, answered by givers_open().
QuestBar Quests::bar(const QuestStanding& who, std::string_view id) {
    if (!exists(id)) return QuestBar::unknown;
    const engine::Json& q = quest(id);
    const std::string before = engine::json_str(q, "requires", "");
    const auto done = [&who](std::string_view quest_id) { return who.done && who.done(quest_id); };
    if (who.level < engine::json_int(q, "level", 1)) return QuestBar::level;
    if (!before.empty() && !done(before)) return QuestBar::earlier_quest;
    if (!for_voc(id, who.vocation)) return QuestBar::vocation;
    return QuestBar::none;
}

// Quests for other vocations and those marked "extra" do not hold the chain up. A giver with no
// quests that count is finished from the start.
bool Quests::chain_done(const QuestStanding& who, const engine::Json& giver) {
    for (const auto& qid : engine::json_array(giver, "quests")) {
        if (!qid.is_string()) continue;
        const std::string& id = qid.get_ref<const std::string&>();
        if (counts_for_chain(id, who.vocation) && !(who.done && who.done(id))) return false;
    }
    return true;
}

// If several givers list the quest, each of them must be open; a quest no giver lists is open. An
// `after` that names no giver locks nothing, because npc_by_key() then returns an empty object,
// whose chain counts as done.
bool Quests::givers_open(const QuestStanding& who, std::string_view id) {
    for (const QuestGiver& g : npcs()) {
        const engine::Json& list = engine::json_array(g.npc, "quests");
        if (std::find(list.begin(), list.end(), engine::Json(id)) == list.end()) continue;
        const std::string after = engine::json_str(g.npc, "after", "");
        if (!after.empty() && !chain_done(who, npc_by_key(after))) return false;
    }
    return true;
}

QuestStanding Quests::standing(const Inventory& inv) {
    // The callback holds a reference to `inv`, so the standing must not outlive the inventory.
    return {inv.level, inv.vocation, [&inv](std::string_view id) { return state(inv, id) == "done"; }};
}

bool Quests::can_take(const Inventory& inv, std::string_view id) {
    // Any stored state blocks, "done" included, so a finished quest cannot be taken again.
    if (!state(inv, id).empty() || bar(standing(inv), id) != QuestBar::none) return false;
    const engine::Json& q = quest(id);
    // max_level is inclusive: with max_level 20, a level 20 player may still accept and a level 21
    // player may not.
    return !engine::json_has(q, "max_level") || inv.level <= engine::json_int(q, "max_level", inv.level);
}

bool Quests::accept(Inventory& inv, std::string_view id) {
    if (!can_take(inv, id)) return false;
    QuestEntry& e = inv.quests[id];
    e = QuestEntry{};
    e.s = "active";
    e.p = engine::Json::array();
    for (size_t i = 0; i < objectives(id).size(); ++i) e.p.push_back(0);
    inv.save();
    inv.changed.emit();
    return true;
}

// Returns an empty string, with nothing changed, if the quest is not ready. Otherwise it takes the
// collect items, pays the reward, closes the entry and returns the message to show.
std::string Quests::turn_in(Inventory& inv, std::string_view id) {
    if (!is_ready(inv, id)) return {};
    Items& items = Items::instance();
    const engine::Json& q = quest(id);
    const engine::Json& reward = engine::json_object(q, "reward");

    // The items asked for leave the bag before the reward goes in, so the room they free can be
    // used by it.
    for (const auto& o : objectives(id)) {
        if (engine::json_str(o, "type", "") != "collect") continue;
        inv.remove_item(engine::json_int(o, "item", 0), need_of(o));
    }

    std::vector<std::string> parts;
    const int64_t gold = engine::json_int(reward, "gold", 0);
    if (gold > 0) {
        inv.gold = sat_add(inv.gold, gold);
        parts.push_back(engine::format("+%d emas", {gold}));
    }
    for (const auto& [item, count] : reward_items(id, inv.vocation)) {
        // What does not fit is lost by design; the message says so.
        const int64_t left = inv.add_item(item, count);
        const std::string why = left > 0 ? engine::format(" (%s)", {inv.full_text()}) : std::string();
        parts.push_back(engine::format("%s x%d%s", {items.item_name(item), count, why}));
    }

    // Closed before train_skill() and gain_xp() run, so those calls already find the quest done.
    // From here on is_ready() is false and a second turn-in pays nothing.
    QuestEntry& e = inv.quests[id];
    e = QuestEntry{};
    e.s = "done";
    e.p = engine::Json::array();

    const std::string skill = engine::json_str(reward, "skill", "");
    if (!skill.empty() && inv.skill_rank(skill) <= 0) {
        inv.train_skill(skill);
        // The rank is read again so that the message mentions the skill only if training really
        // raised it above 0.
        if (inv.skill_rank(skill) > 0) {
            parts.push_back(engine::format("skill %s terbuka", {engine::json_str(VocationData::skill(skill), "name", skill)}));
        }
    }
    const int64_t xp = engine::json_int(reward, "xp", 0);
    if (xp > 0) {
        parts.push_back(engine::format("+%d XP", {xp}));
        inv.gain_xp(xp);
    }
    inv.save();
    inv.changed.emit();

    std::string joined;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) joined += ", ";
        joined += parts[i];
    }
    return engine::format("Quest selesai: %s  (%s)", {engine::json_str(q, "name", id), joined});
}

// Lists the common items first, then those for the vocation. A pair [5, 3] means three of item 5,
// and [5] alone means one; entries that are not arrays, or are empty, are skipped.
ItemCounts Quests::reward_items(std::string_view id, std::string_view vocation) {
    ItemCounts out;
    const engine::Json& reward = engine::json_object(quest(id), "reward");
    auto add_list = [&out](const engine::Json& list) {
        if (!list.is_array()) return;
        for (const auto& pair : list) {
            if (!pair.is_array() || pair.empty()) continue;
            out.emplace_back(engine::to_int(pair[0], 0), pair.size() > 1 ? engine::to_int(pair[1], 1) : 1);
        }
    };
    add_list(engine::json_array(reward, "items"));
    const engine::Json& by_voc = engine::json_object(reward, "items_voc");
    auto it = by_voc.find(std::string(vocation));
    if (it != by_voc.end()) add_list(*it);
    return out;
}

const engine::Json& Quests::npc_by_key(std::string_view key) {
    for (const auto& g : npcs()) {
        if (g.key == key) return g.npc;
    }
    return empty_object();
}

bool Quests::npc_finished(const Inventory& inv, const engine::Json& npc) { return chain_done(standing(inv), npc); }

// An empty result means the giver is open. That is also the answer when `after` names a giver the
// book does not have.
std::string Quests::npc_lock_reason(const Inventory& inv, const engine::Json& npc) {
    const std::string after = engine::json_str(npc, "after", "");
    if (after.empty()) return {};
    const engine::Json& earlier = npc_by_key(after);
    bool found = false;
    for (const auto& g : npcs()) found = found || g.key == after;
    if (!found || npc_finished(inv, earlier)) return {};
    return engine::format("Selesaikan dulu semua quest dari %s, baru kembali ke sini.",
                          {engine::json_str(earlier, "name", "NPC lain")});
}

// Picks the first quest in the giver's order that is not done. One the player cannot take yet, for
// example because of its level, still counts as current, so those listed after it wait. Unlike
// chain_done(), this includes quests marked "extra".
std::string Quests::npc_current(const Inventory& inv, const engine::Json& npc) {
    for (const auto& qid : engine::json_array(npc, "quests")) {
        if (!qid.is_string()) continue;
        const std::string id = qid.get<std::string>();
        if (state(inv, id) == "done" || !exists(id) || !for_voc(id, inv.vocation)) continue;
        return id;
    }
    return {};
}

// The checks cannot overlap: "turnin" needs an active entry and "take" needs none. Empty means
// nothing to show: the giver is locked, has no quest left, or its current quest is barred to this
// player.
std::string Quests::npc_status(const Inventory& inv, const engine::Json& npc) {
    if (!npc_lock_reason(inv, npc).empty()) return {};
    const std::string cur = npc_current(inv, npc);
    if (cur.empty()) return {};
    if (is_ready(inv, cur)) return "turnin";
    if (can_take(inv, cur)) return "take";
    if (state(inv, cur) == "active") return "incomplete";
    return {};
}

bool Quests::for_voc(std::string_view id, std::string_view vocation) {
    const std::string want = engine::json_str(quest(id), "vocation", "");
    return want.empty() || want == vocation;
}

bool Quests::counts_for_chain(std::string_view id, std::string_view vocation) {
    return !engine::json_bool(quest(id), "extra", false) && for_voc(id, vocation);
}

std::string Quests::craft_label(const engine::Json& objective) {
    if (engine::json_has(objective, "item")) return Items::instance().item_name(engine::json_int(objective, "item", 0));
    std::string label = Crafting::res_label(engine::json_str(objective, "res", ""));
    const bool tier = engine::json_has(objective, "tier");
    const bool v = engine::json_has(objective, "v");
    if (tier) {
        label += engine::format(" T%d", {engine::json_int(objective, "tier", 0)});
        if (v) label += engine::format(".%d", {engine::json_int(objective, "v", 1)});
    } else if (v) {
        label += engine::format(" .%d (tier apa pun)", {engine::json_int(objective, "v", 1)});
    } else {
        label += " (tier apa pun)";
    }
    return label;
}

// An objective with "item" is decided by the id alone. Otherwise the resource must be equal, and
// tier and v are compared only where the objective names them. An item definition without v counts
// as v 1.
bool Quests::craft_matches(const engine::Json& objective, int64_t item_id) {
    if (engine::json_has(objective, "item")) return engine::json_int(objective, "item", 0) == item_id;
    const engine::Json& def = Items::instance().get_item(item_id);
    const std::string res = engine::json_str(def, "res", "");
    // Without the empty check, an item lacking a resource would match an objective that also names
    // none.
    if (res.empty() || res != engine::json_str(objective, "res", "")) return false;
    if (engine::json_has(objective, "tier") && engine::json_int(def, "tier", 0) != engine::json_int(objective, "tier", 0)) return false;
    if (engine::json_has(objective, "v") && engine::json_int(def, "v", 1) != engine::json_int(objective, "v", 1)) return false;
    return true;
}

std::vector<std::string> Quests::on_kill(Inventory& inv, std::string_view monster_id) {
    auto lines = count_objectives(inv, "kill", 1, [&](const engine::Json& o) { return engine::json_str(o, "monster", "") == monster_id; });
    // Kills that move no quest cost no save.
    if (!lines.empty()) inv.save();
    return lines;
}

std::vector<std::string> Quests::on_craft(Inventory& inv, int64_t item_id, int64_t count) {
    // No save here: crafting saves once for the whole batch.
    return count_objectives(inv, "craft", count, [&](const engine::Json& o) { return craft_matches(o, item_id); });
}

bool Quests::paused(const Inventory& inv, std::string_view id) {
    const QuestEntry* e = inv.quests.get(id);
    return e && e->off;
}

// Only an existing entry can be paused; get() is used rather than operator[] so that none is
// created for an unknown id. The flag stops kill and craft counting, while collect progress still
// follows the bag.
void Quests::set_paused(Inventory& inv, std::string_view id, bool on) {
    QuestEntry* e = inv.quests.get(id);
    if (!e || e->s.empty()) return;
    e->off = on;
    inv.save();
}

std::vector<std::string> Quests::active_ids(const Inventory& inv) {
    std::vector<std::string> out;
    for (const auto& [id, e] : inv.quests) {
        if (e.s == "active" && exists(id)) out.push_back(id);
    }
    return out;
}

// Counts done entries even if their quest is not in the book, whereas active_ids() leaves such ids
// out.
int64_t Quests::done_count(const Inventory& inv) {
    int64_t n = 0;
    for (const auto& [id, e] : inv.quests) {
        if (e.s == "done") ++n;
    }
    return n;
}

}  // namespace tavri
