#pragma once
// Quests answers everything about the packaged quest book (data/quests.json): quests with
// their objectives and rewards, and the quest givers on map cells, each with an ordered
// list of quests and optionally an earlier giver whose chain must be finished first.
// A character's progress lives in its Inventory's `quests`; these static functions, given
// that character, decide what can be taken, count kills and crafts, tell when a quest is
// ready and hand out rewards.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/json.hpp"

namespace tavri {

class Inventory;

// A giver as placed on the map: its cell, the key it is filed under ("x,y") and its record.
struct QuestGiver {
    int64_t x = 0;
    int64_t y = 0;
    std::string key;
    engine::Json npc = engine::Json::object();
};

struct ObjectiveProgress {
    std::string text;
    int64_t cur = 0;
    int64_t need = 1;
    friend bool operator==(const ObjectiveProgress&, const ObjectiveProgress&) = default;
};

using ItemCounts = std::vector<std::pair<int64_t, int64_t>>;  // [item id, count]

// What a quest's preconditions read of a character: its level, its vocation and which
// quests it has finished. The game fills it from the Inventory, the server from the
// player's last accepted save and its claims.
struct QuestStanding {
    int64_t level = 1;
    std::string vocation;
    std::function<bool(std::string_view)> done;
};

// The first precondition a character misses for a quest, in the order they are checked.
enum class QuestBar { none, unknown, level, earlier_quest, vocation };

class Quests {
public:
    // Replaces the quest book (tests, content tools); the packaged file is not read then.
    static void set_book(engine::Json book);
    // Reads the book from this file instead, with the same warnings (tests, content tools).
    static void load_file(const std::string& path);
    static const engine::Json& book();

    // Givers in file order.
    static const std::vector<QuestGiver>& npcs();
    static const engine::Json& quest(std::string_view id);
    static std::string state(const Inventory& inv, std::string_view id);
    static const engine::Json& objectives(std::string_view id);
    static int64_t item_count(const Inventory& inv, int64_t item);
    static std::vector<ObjectiveProgress> progress(const Inventory& inv, std::string_view id);
    static bool is_ready(const Inventory& inv, std::string_view id);
    // A quest's own preconditions, which the game checks before it is taken and the server
    // before its reward is claimed: the quest exists, the level is reached, the quest it
    // requires is done and the vocation fits. A quest's highest level counts only for
    // taking it: levels gained on the way do not void a hand-in.
    static QuestBar bar(const QuestStanding& who, std::string_view id);
    // Every quest of the giver that counts for its chain is done.
    static bool chain_done(const QuestStanding& who, const engine::Json& giver);
    // Every giver offering the quest has its earlier giver's chain done (the giver's page
    // is locked until then).
    static bool givers_open(const QuestStanding& who, std::string_view id);
    static QuestStanding standing(const Inventory& inv);
    // Not held yet, no precondition missed and not above the quest's highest level.
    static bool can_take(const Inventory& inv, std::string_view id);
    static bool accept(Inventory& inv, std::string_view id);
    // The hand-in message, "" when the quest is not ready.
    static std::string turn_in(Inventory& inv, std::string_view id);
    static ItemCounts reward_items(std::string_view id, std::string_view vocation);

    static const engine::Json& npc_by_key(std::string_view key);
    static bool npc_finished(const Inventory& inv, const engine::Json& npc);
    static std::string npc_lock_reason(const Inventory& inv, const engine::Json& npc);
    static std::string npc_current(const Inventory& inv, const engine::Json& npc);
    // "turnin", "take", "incomplete" or "".
    static std::string npc_status(const Inventory& inv, const engine::Json& npc);
    static bool for_voc(std::string_view id, std::string_view vocation);
    static bool counts_for_chain(std::string_view id, std::string_view vocation);

    static std::string craft_label(const engine::Json& objective);
    // Whether crafting this item counts for a craft objective.
    static bool craft_matches(const engine::Json& objective, int64_t item_id);
    static std::vector<std::string> on_kill(Inventory& inv, std::string_view monster_id);
    static std::vector<std::string> on_craft(Inventory& inv, int64_t item_id, int64_t count);

    static bool paused(const Inventory& inv, std::string_view id);
    static void set_paused(Inventory& inv, std::string_view id, bool on);
    static std::vector<std::string> active_ids(const Inventory& inv);
    static int64_t done_count(const Inventory& inv);
};

}  // namespace tavri
