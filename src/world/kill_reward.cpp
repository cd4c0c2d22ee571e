/*
 * Pays the local player for a kill along one of two paths that end in the same messages. give
 * rolls gold, loot and rare drops from the monster's definition and lays the items down through
 * the hooks, while credit books amounts that were already decided and lays nothing down. Both
 * update the inventory first and then call tell, which emits the change signal last, so its
 * listeners see the finished state. Each hook is tested before it is called and may be left unset.
 */
#include "world/kill_reward.hpp"

#include "core/inventory.hpp"
#include "core/items.hpp"
#include "core/monster_scale.hpp"
#include "core/premium.hpp"
#include "core/quests.hpp"
#include "core/saturating.hpp"
#include "core/sound.hpp"
#include "engine/core/rng.hpp"
#include "world/monster.hpp"
#include "world/world.hpp"

namespace tavri {

namespace {

constexpr const char* RARE_COLOR = "#ffb347";
constexpr const char* QUEST_COLOR = "#ffd95a";
constexpr const char* SUMMARY_COLOR = "#ffb070";

std::string joined(const std::vector<std::string>& v) {
    std::string out;
    for (const auto& s : v) out += (out.empty() ? "" : ", ") + s;
    return out;
}

// The carcass, quest lines, summary line and change signal every kill ends with.
void tell(World& world, const std::string& mid, const std::string& name, const KillReward::Result& r,
          const engine::Json* animal_def, engine::Cell cell, const KillReward::Hooks& hooks) {
    if (animal_def) {
        if (hooks.leave_carcass) hooks.leave_carcass(cell, *animal_def);
        world.sys("Bangkai " + name + " bisa dikuliti dengan Pisau Kulit (klik bangkainya).");
    }
    for (const auto& line : Quests::on_kill(world.inv(), mid)) world.sys(line, QUEST_COLOR);
    if (hooks.quests_changed) hooks.quests_changed();

    std::string summary = name + " dikalahkan!  +" + std::to_string(r.xp) + " XP";
    if (r.gold > 0) summary += "  +" + std::to_string(r.gold) + " emas";
    if (!r.dropped.empty()) summary += "  (jatuh: " + joined(r.dropped) + ")";
    world.sys(summary, SUMMARY_COLOR);
    world.inv().changed.emit();
}

}  // namespace

KillReward::Result KillReward::give(World& world, const Monster& m, const Hooks& hooks, engine::Rng& rng) {
    Inventory& inv = world.inv();
    const Items& items = Items::instance();
    const engine::Json& def = m.def;
    const engine::Cell cell = m.tile;
    Result r;

    r.xp = engine::json_int(def, "xp", 0);
    inv.count_kill(m.mid);
    inv.gain_xp(r.xp);

    const engine::Json& gold = engine::json_array(def, "gold");
    // Needs both a lower and an upper bound; otherwise r.gold stays 0 and the summary leaves gold
    // out. With [3, 5], a roll of 5 and a multiplier of 1.5, the 7.5 is rounded to 8.
    if (gold.size() >= 2) {
        const int64_t lo = engine::to_int(gold[0], 0), hi = engine::to_int(gold[1], 0);
        r.gold = round_half_away(double(rng.randi_range(lo, hi)) * Premium::mult("gold"));
    }
    if (r.gold > 0) inv.gold = sat_add(inv.gold, r.gold);

    const int64_t level = MonsterScale::level_of(def);
    // The quality roll is drawn just when a drop hook is set, so the random sequence differs
    // without one. The name is recorded either way, from the id before the roll.
    auto drop = [&](int64_t id) {
        if (hooks.drop) hooks.drop(cell, items.roll_quality(id, rng.randf()));
        r.dropped.push_back(items.item_name(id));
    };
    for (const auto& l : engine::json_array(def, "loot")) {
        // Each row rolls on its own, so one kill can yield several items. With a chance of 0.25, a
        // roll of 0.3 skips the row and 0.2 passes; a missing chance counts as 0.
        if (rng.randf() > engine::json_num(l, "chance", 0)) continue;
        const int64_t id = MonsterScale::loot_item(engine::json_int(l, "item", 0), level);
        // An id of 0 means the row yields nothing at this level, although its roll is already
        // spent.
        if (id != 0) drop(id);
    }
    if (hooks.rare_drops)
        for (int64_t id : hooks.rare_drops(cell, level)) {
            // Goes through the same lambda as common loot, so rare items also get a quality roll
            // and a place in the summary.
            drop(id);
            world.sys("Item langka! " + items.item_name(id) + " jatuh dari " + m.name() + ".", RARE_COLOR);
        }
    // Played once per kill, however many pieces fell.
    if (!r.dropped.empty()) Sound::instance().play_sfx(DROP_SFX);

    tell(world, m.mid, m.name(), r, engine::json_bool(def, "animal", false) ? &def : nullptr, cell, hooks);
    return r;
}

void KillReward::credit(World& world, const ServerKill& k, const engine::Json* def, const Hooks& hooks) {
    Inventory& inv = world.inv();
    inv.count_kill(k.mid);
    inv.gain_xp(k.xp);
    if (k.gold > 0) inv.gold = sat_add(inv.gold, k.gold);
    const std::string name = def ? engine::json_str(*def, "name", k.mid) : k.mid;
    // The carcass needs both the server's animal flag and a local definition, because the hook is
    // handed that definition.
    tell(world, k.mid, name, Result{k.xp, k.gold, k.dropped}, def && k.animal ? def : nullptr, k.cell, hooks);
}

}  // namespace tavri
