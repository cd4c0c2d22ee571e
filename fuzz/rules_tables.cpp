// The quest book, the crafting table and the gathering table from arbitrary bytes, played
// against a character whose quest and skill state also comes from the input (as a save
// from a peer would), then every rule the game runs on them. Input: the three tables' texts
// and a save record, separated by NUL bytes.
#include "activities/gathering.hpp"
#include "core/crafting.hpp"
#include "core/inventory.hpp"
#include "core/quests.hpp"
#include "engine/core/rng.hpp"
#include "fuzz_input.hpp"

using engine::Json;
using tavri::Crafting;
using tavri::Gathering;
using tavri::Inventory;
using tavri::Quests;

namespace {

// Text that does not parse becomes an empty object, so one broken part does not stop the others
// from being tried. Valid JSON of another type, such as an array or a number, is passed on
// unchanged.
Json parse(std::string_view text) {
    auto j = engine::parse_json(text);
    return j ? *j : Json::object();
}

// Walks each quest through its life in order: asked about, accepted, fed with events for its
// objectives, paused, then turned in. The NPC queries come last, so they see the states these
// steps left behind.
void run_quests(Inventory& inv) {
    int budget = 60;
    for (const auto& [id, q] : Quests::book().items()) {
        if (budget-- <= 0) break;
        Quests::progress(inv, id);
        Quests::can_take(inv, id);
        Quests::accept(inv, id);
        // Each objective is fed as a kill, a craft and a bag item, whatever its type. Missing
        // fields fall back to an empty monster, item 0 and a count of 1.
        for (const Json& o : Quests::objectives(id)) {
            Quests::craft_label(o);
            Quests::on_kill(inv, engine::json_str(o, "monster", ""));
            Quests::on_craft(inv, engine::json_int(o, "item", 0), engine::json_int(o, "n", 1));
            inv.add_item(engine::json_int(o, "item", 0), engine::json_int(o, "n", 1));
        }
        Quests::set_paused(inv, id, true);
        Quests::turn_in(inv, id);
        Quests::reward_items(id, "wizard");
    }
    // A fresh cap for the NPCs, as the quest loop may have spent the first one.
    budget = 40;
    for (const auto& g : Quests::npcs()) {
        if (budget-- <= 0) break;
        Quests::npc_status(inv, g.npc);
        Quests::npc_lock_reason(inv, g.npc);
        Quests::npc_finished(inv, g.npc);
    }
    Quests::active_ids(inv);
    Quests::done_count(inv);
}

void run_crafting(Inventory& inv) {
    int budget = 40;
    for (const Json& r : engine::json_array(Crafting::cfg(), "recipes")) {
        if (budget-- <= 0) break;
        Crafting::recipe_v(r);
        Crafting::recipe_xp(r);
        // Ingredients go into the bag before the craft below, so that it has something to consume.
        // The amount is always 3; the recipe's own figure is not read here.
        for (const Json& ing : engine::json_array(r, "in")) {
            Crafting::ing_name(ing);
            Crafting::ing_icon_id(ing);
            inv.add_item(engine::json_int(ing, "item", 430), 3);
        }
        Crafting::block_reason(inv, r);
        // A constant stands in for the random source, so the same input crafts the same way each
        // time.
        Crafting::craft(inv, r, 3, [] { return 0.2; });
    }
    for (const Json& s : Crafting::stations()) Crafting::recipes_for(engine::json_str(s, "id", ""));
    // Tiers below zero and far above the usual ones check that the lookup copes with values no
    // table lists.
    for (int64_t tier : {-5, 0, 1, 8, 99}) Crafting::unlock_level(tier, "smith");
    Crafting::add_xp(inv, "smith", 1'000'000);
}

// The generator comes in by reference, so its draws continue from one kind and tier to the next
// instead of starting over.
void run_gathering(Inventory& inv, engine::Rng& rng) {
    for (const char* kind : {"wood", "ore", "fish", "hide", "other"}) {
        Gathering::kind_label(kind);
        Gathering::best_tool(inv, kind);
        Gathering::tool_name(kind);
        // The extremes catch arithmetic on a tier that would overflow. The casts give all the
        // elements one type, which the deduced list needs.
        for (int64_t tier : {INT64_MIN, int64_t{0}, int64_t{1}, int64_t{5}, int64_t{8}, INT64_MAX}) {
            Gathering::resource(kind, tier, 2);
            Gathering::rank_text(tier);
            Gathering::xp_next(tier);
            Gathering::gives_xp(inv, kind, tier);
            Gathering::harvest_xp(kind, tier);
            Gathering::harvest_time(inv, kind, tier);
            Gathering::harvest_item(kind, tier, 4, rng);
            Gathering::tool_can(tier, 5, 1);
            Gathering::tool_time_mult(tier, 5);
            Gathering::zone_ok(tier, 2);
            Gathering::zone_text(tier);
            Gathering::gem_rolls(tier, rng);
            Gathering::book_id(kind, tier);
            Gathering::book_tick(inv, kind, tier, rng);
            Gathering::yield_count(tier, tier, rng);
            Gathering::variant_color(tier);
            Gathering::label_color(kind, tier, tier);
            Gathering::respawn_mult(tier);
        }
        // Added after the tier loop, so this kind's rules were first tried with the skill it had
        // before the gain.
        Gathering::add_xp(inv, kind, 100'000);
    }
    Gathering::use_book(inv, 820);
    Gathering::animal_spawns();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto parts = fuzz::split(data, size, 4);
    Inventory& inv = Inventory::instance();
    // The character is a shared instance that outlives a run, so each input loads its own save
    // over what the last one left.
    inv.load_from_dict(Json{{"name", ""}, {"level", 10}}, parse(parts[3]));
    Quests::set_book(parse(parts[0]));
    Crafting::set_cfg(parse(parts[1]));
    Gathering::set_cfg(parse(parts[2]));
    // Seeded from the input's length, so replaying the same bytes repeats the same rolls.
    engine::Rng rng(size);
    // All three work on one character: items and XP gained in the quests are still there for
    // crafting, and then for gathering.
    run_quests(inv);
    run_crafting(inv);
    run_gathering(inv, rng);
    return 0;
}
