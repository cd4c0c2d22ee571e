#pragma once
// GatheringRules is the rule side of the four life skills (wood, ore, fish, hide): the
// packaged gathering table, skill levels of eight tiers, experience, tools, harvest time
// and yield, the fish roll, gems, skill books and zone rules. Everything is static and
// reads the table (loaded once) and the character it is given; Gathering, the
// world's node holder, inherits these so callers write Gathering::rank_text(...).
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/inventory_hooks.hpp"
#include "engine/core/json.hpp"
#include "engine/core/rng.hpp"

namespace tavri {

class Inventory;

struct Rgb {
    double r = 1.0, g = 1.0, b = 1.0;
    bool operator==(const Rgb&) const = default;
};

// The best tool of a kind in the bag; id 0 when the bag holds none.
struct ToolChoice {
    int64_t id = 0;
    int tier = 0;
    explicit operator bool() const { return id > 0; }
};

class GatheringRules {
public:
    static constexpr int TIERS = 8;

    static const engine::Json& cfg();
    // Replaces the cached table (content tools and tests); the packaged file is not read then.
    static void set_cfg(engine::Json table);
    // Reads the table from this file instead, with the same warnings (tests, content tools).
    static void load_file(const std::string& path);
    static const engine::Json& kind_cfg(std::string_view kind);
    static std::string kind_label(std::string_view kind);
    static std::string kind_verb(std::string_view kind);
    static int tier_count() { return TIERS; }
    static engine::Json resource(std::string_view kind, int64_t tier, int64_t v);
    static std::string tier_tag(int64_t tier, int64_t v);
    static std::pair<int64_t, int64_t> yield_range(int64_t tool_tier);
    static Rgb tier_color(int64_t tier);
    static Rgb variant_color(int64_t v);
    // Colour of a node's label: sub-tier and event variants of tier 2+ (not fish) show their variant.
    static Rgb label_color(std::string_view kind, int64_t tier, int64_t v);
    static engine::Json animal_spawns();
    static bool event_v4();

    static int64_t level(const Inventory& inv, std::string_view kind);
    static int64_t xp(const Inventory& inv, std::string_view kind);
    static int64_t steps();
    static int64_t tier_of_level(int64_t lv);
    static int64_t step_of_level(int64_t lv);
    static std::string rank_text(int64_t lv);
    static int64_t unlock_level(int64_t tier);
    static int64_t max_level();
    static int64_t xp_next(int64_t lv);
    static int64_t base_xp_next(int64_t lv);
    static bool gives_xp(const Inventory& inv, std::string_view kind, int64_t node_tier);
    static int64_t harvest_xp(std::string_view kind, int64_t node_tier);
    // Adds xp (premium factor applied); returns the tier-up text or "". Does not save.
    static std::string add_xp(Inventory& inv, std::string_view kind, int64_t amount);

    static bool zone_ok(int64_t tier, int64_t zone);
    static std::string zone_text(int64_t tier);

    static ToolChoice best_tool(const Inventory& inv, std::string_view kind);
    static std::string tool_type(std::string_view kind);
    static std::string tool_name(std::string_view kind);
    static bool tool_can(int64_t tool_tier, int64_t node_tier, int64_t v);
    static double tool_time_mult(int64_t tool_tier, int64_t node_tier);
    static double respawn_mult(int64_t v);

    // Seconds one harvest cycle takes for that skill level and tool tier.
    static double harvest_seconds(std::string_view kind, int64_t node_tier, int64_t skill_level, int64_t tool_tier);
    // The same for this character, with its level and best tool (tier 1 without one).
    static double harvest_time(const Inventory& inv, std::string_view kind, int64_t node_tier);
    // Items one harvest gives, at most 5.
    static int64_t yield_count(int64_t tool_tier, int64_t skill_level, engine::Rng& rng = engine::global_rng());
    static int64_t fish_roll(int64_t tier, engine::Rng& rng = engine::global_rng());
    // Item of a wood, ore or fish harvest; carcasses carry their own hide item.
    static int64_t harvest_item(std::string_view kind, int64_t tier, int64_t v, engine::Rng& rng = engine::global_rng());
    // Gems an ore harvest of that tier offers, in table order.
    static std::vector<int64_t> gem_rolls(int64_t node_tier, engine::Rng& rng = engine::global_rng());

    static int64_t book_id(std::string_view kind, int64_t tier);
    static int64_t book_xp(int64_t tier);
    // Counts one finished harvest; the book found (item id) or 0. Does not save.
    static int64_t book_tick(Inventory& inv, std::string_view kind, int64_t tier, engine::Rng& rng = engine::global_rng());
    // Reads a skill book. Never removes the book: the bag's use action does on success.
    static BookUse use_book(Inventory& inv, int64_t item_id);
    // Lets the bag's use action read books through use_book; the program calls it once at
    // start, before the first character is played.
    static void install_book_hook(Inventory& inv);
};

}  // namespace tavri
