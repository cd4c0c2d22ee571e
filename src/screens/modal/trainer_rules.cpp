/*
 * Turns the character's level, vocation, ranks and slots into display rows, and applies training
 * and equipping to the Inventory. Nothing derived is cached: points and rows are worked out anew
 * on each call, so the caller has to fetch them again after an action. Actions report through a
 * stored message, which takes the place of the general information text.
 */
#include "screens/modal/trainer_rules.hpp"

#include <algorithm>
#include <cmath>

#include "core/saturating.hpp"
#include "core/vocation_data.hpp"
#include "engine/core/format.hpp"

namespace tavri {

namespace {

// A skill whose data has no level counts as unlocking at level 1.
int64_t unlock_level(const std::string& id) { return engine::json_int(VocationData::skill(id), "level", 1); }

std::string skill_name(const std::string& id) { return engine::json_str(VocationData::skill(id), "name", id); }

}  // namespace

void TrainerRules::open(const engine::Json& door) {
    name_ = door.is_string() ? door.get<std::string>() : engine::json_str(door, "name", DEFAULT_NAME);
    // An object may carry an empty name, and so may a plain string; both fall back to the default,
    // so the title always has a name.
    if (name_.empty()) name_ = DEFAULT_NAME;
    message_.clear();
}

// Computed from level and ranks on demand, so there is no separate counter to keep in step when
// either changes.
int TrainerRules::points_left() const { return VocationData::points_left(inv_.level, inv_.skills); }

std::string TrainerRules::title() const {
    return engine::format("%s  (%s)", {name_, VocationData::vocation_name(inv_.vocation)});
}

std::string TrainerRules::money_text() const { return engine::format("Poin skill: %d", {int64_t{points_left()}}); }

std::string TrainerRules::info_text() const {
    // The last message stays until another replaces it or open() clears it.
    if (!message_.empty()) return message_;
    return engine::format("Skill dibuka lewat quest Guru Skill di depan balai ini. Poin skill: 1 tiap naik level mulai "
                          "Lv %d; naik ke Rank N butuh N poin. Level Anda: %d",
                          {int64_t{VocationData::SKILL_POINT_FROM}, inv_.level});
}

std::string TrainerRules::slot_name(const std::string& id) {
    // Any slot other than "attack" reads as "Skill 2", including that of an id with no slot of its
    // own.
    return VocationData::skill_slot(id) == "attack" ? "Skill 1" : "Skill 2";
}

std::vector<TrainerRules::Row> TrainerRules::rows() const {
    // Already by unlock level.
    const std::vector<std::string> ids = VocationData::skill_ids_for(inv_.vocation);
    const int left = points_left();
    std::vector<Row> out;
    for (const std::string& id : ids) {
        Row r;
        r.id = id;
        r.rank = inv_.skill_rank(id);
        r.held = r.rank > 0;
        // An unlearned skill shows the cooldown and description of rank 1, while its name line
        // still says rank 0.
        const int shown = std::max(r.rank, 1);
        // Fractions of a second are dropped, so a cooldown of 7.5 is shown as 7.
        const auto cd = trunc_to_i64(std::floor(VocationData::cooldown(id, shown)));
        r.name_line = engine::format("%s  Rank %d/%d  (%s, Lv %d, CD %ds)",
                                     {skill_name(id), int64_t{r.rank}, int64_t{VocationData::MAX_RANK}, slot_name(id),
                                      unlock_level(id), cd});
        r.desc = VocationData::describe(id, shown);
        if (r.rank >= VocationData::MAX_RANK) {
            r.train_text = "Rank maks.";
        } else if (!r.held) {
            r.train_text = engine::format("Quest Lv %d", {unlock_level(id)});
        } else {
            // The price is that of the rank to be reached: at rank 2 the button shows
            // rank_cost(3). In the two branches above, can_train keeps its default of false.
            const int cost = VocationData::rank_cost(r.rank + 1);
            r.train_text = engine::format("Latih (%d poin)", {int64_t{cost}});
            r.can_train = left >= cost;
        }
        const auto slot = inv_.equipped.find(VocationData::skill_slot(id));
        // The slot must hold this very id; another skill in the same slot leaves this one free to
        // be equipped, provided it is learned.
        r.equipped = r.held && slot != inv_.equipped.end() && slot->second == id;
        r.equip_text = r.equipped ? "Terpasang" : "Pasang";
        r.can_equip = r.held && !r.equipped;
        out.push_back(std::move(r));
    }
    return out;
}

// Checks everything again instead of relying on a row's can_train, which may be out of date. An
// unknown id or a skill at the top rank returns silently and keeps the old message; the other
// refusals explain themselves.
int TrainerRules::train(const std::string& id) {
    if (!VocationData::has_skill(id)) return 0;
    const int rank = inv_.skill_rank(id);
    if (rank >= VocationData::MAX_RANK) return 0;
    const int cost = VocationData::rank_cost(rank + 1);
    if (engine::json_str(VocationData::skill(id), "vocation", "") != inv_.vocation) {
        message_ = "Skill ini bukan untuk vocation Anda.";
        return 0;
    }
    // Training only raises a skill that is already learned; the first rank comes from the quest.
    if (rank <= 0) {
        message_ = engine::format("Buka dulu skill ini lewat quest Guru Skill (Lv %d).", {unlock_level(id)});
        return 0;
    }
    if (points_left() < cost) {
        message_ = engine::format("Poin skill belum cukup (butuh %d). Naikkan level untuk mendapat poin.",
                                  {int64_t{cost}});
        return 0;
    }
    inv_.train_skill(id);
    // The rank is read after training, so the message names the new one.
    message_ = engine::format("%s naik ke Rank %d!", {skill_name(id), int64_t{inv_.skill_rank(id)}});
    return SOUND_TRAINED;
}

void TrainerRules::equip(const std::string& id) {
    // An unlearned skill is ignored without a message.
    if (inv_.skill_rank(id) <= 0) return;
    inv_.equip_skill(id);
    message_ = engine::format("%s dipasang ke %s.", {skill_name(id), slot_name(id)});
}

}  // namespace tavri
