#pragma once
// VocationData answers every question about vocations and skills from the two packaged
// tables (vocations.json, skills.json): stat bases, starting kit, the skills each vocation
// learns with their per-rank values and cooldowns, and the skill-point economy.
// The tables are read once, together, on first use.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json.hpp"
#include "engine/gfx/texture.hpp"

namespace tavri {

using SkillRanks = std::map<std::string, int>;

class VocationData {
public:
    static constexpr int MAX_RANK = 5;
    static constexpr int SKILL_POINT_FROM = 8;
    static constexpr int FX_PACK = 2;

    static std::vector<std::string> vocation_ids();
    // The record of the id; an unknown id gives the warrior's, else an empty record.
    static const engine::Json& voc(std::string_view id);
    // Shown name in the current language ("id_vocation_<id>"), else the table's `name`,
    // else the id capitalised; an unknown id shows the warrior's.
    static std::string vocation_name(std::string_view id);
    // Reals of a vocation with the readers' defaults (missing key or non-number).
    static double voc_num(std::string_view id, std::string_view key, double def);

    static const engine::Json& skill(std::string_view id);
    static bool has_skill(std::string_view id);
    static std::vector<std::string> all_skill_ids();
    static std::vector<std::string> skill_ids_for(std::string_view vocation);
    // The interface image the skill's `icon` names; null for a missing skill or image.
    static engine::TextureRef skill_icon(std::string_view id);
    static std::string skill_icon_name(std::string_view id);  // empty when none
    static std::string skill_slot(std::string_view id);  // "attack" unless the skill says "defense"
    static double val(std::string_view id, int rank);
    static double cooldown(std::string_view id, int rank);
    // The mana a skill costs at a rank: its `mp` list, as `cd` is read; 0 without one.
    static double mana_cost(std::string_view id, int rank);
    // Why a character with `mp` mana cannot use the skill at that rank now, or empty. The
    // one rule the game and the server both apply before a skill takes effect; the skill
    // then costs mana_cost (a mana charge spends all mana instead).
    static std::string mana_refusal(std::string_view id, int rank, double mp);
    static int64_t rank_price(std::string_view id, int rank);
    static std::string unlock_quest(std::string_view id);
    static std::string describe(std::string_view id, int rank);

    static int points_total(int64_t level);
    static int rank_cost(int rank);
    static int points_spent(const SkillRanks& ranks);
    static int points_left(int64_t level, const SkillRanks& ranks);

    // Replaces both tables with the contents of these files (the lazy load uses the packaged ones).
    static void load_from(const std::string& vocations_path, const std::string& skills_path);
};

}  // namespace tavri
