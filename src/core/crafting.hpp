#pragma once
// Crafting holds the workshop rules: the stations on the map, one crafting skill per
// station (levels and experience kept in Inventory's `gather` beside the gathering
// kinds), the recipes with the skill level each needs, ingredient matching (an exact item
// or any item of a resource class, tier and variant) and the craft itself with its quality
// roll, its all-or-nothing rounds when the bag is full, statistics and quest counting.
// Static functions only, over data/crafting.json read on first use, on the character given.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json.hpp"

namespace tavri {

class Inventory;

struct CraftResult {
    int64_t made = 0;
    std::string msg;
    std::string up;  // level-up text of the last level gained, "" when none
};

class Crafting {
public:
    // Uniform draw in [0, 1) for the quality roll.
    using Draw = std::function<double()>;

    static const engine::Json& cfg();
    // Replaces the settings (tests, content tools); the packaged file is not read then.
    static void set_cfg(engine::Json table);
    // Reads the settings from this file from the next use on ("" for the packaged one).
    static void use_file(const std::string& path);
    static const engine::Json& stations();
    static std::string skill_label(std::string_view kind);
    static std::string skill_verb(std::string_view kind);
    static int64_t level(const Inventory& inv, std::string_view kind);
    static int64_t xp(const Inventory& inv, std::string_view kind);
    static int64_t xp_next(int64_t lv);
    static int64_t max_level();
    static int64_t unlock_level(int64_t tier, std::string_view kind = {});
    static int64_t recipe_v(const engine::Json& recipe);
    static int64_t recipe_unlock(const engine::Json& recipe);
    // Adds experience (premium "craft_xp" applied); the level-up text or "".
    static std::string add_xp(Inventory& inv, std::string_view kind, int64_t amount);
    static std::vector<engine::Json> recipes_for(std::string_view station);
    static int64_t recipe_xp(const engine::Json& recipe);
    // Whether a bag item of this id counts for the ingredient.
    static bool matches(const engine::Json& ing, int64_t item_id);
    static int64_t have(const Inventory& inv, const engine::Json& ing);
    static std::string res_label(std::string_view res);
    static std::string ing_name(const engine::Json& ing);
    static int64_t ing_icon_id(const engine::Json& ing);
    static int64_t max_times(const Inventory& inv, const engine::Json& recipe);
    static std::string block_reason(const Inventory& inv, const engine::Json& recipe);
    // Makes the recipe up to `times` times (999999: as many as the bag allows).
    static CraftResult craft(Inventory& inv, const engine::Json& recipe, int64_t times, const Draw& draw = {});
};

}  // namespace tavri
