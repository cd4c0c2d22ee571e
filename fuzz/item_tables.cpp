// Item, monster, spawn and monster-scaling tables from arbitrary bytes, then every lookup
// the game makes on them. Input: the four files' texts separated by NUL bytes.
#include <cstdlib>

#include "core/items.hpp"
#include "core/market_data.hpp"
#include "core/monster_scale.hpp"
#include "fuzz_input.hpp"

using engine::Json;
using tavri::Items;
using tavri::MarketData;
using tavri::MonsterScale;

// The first three parts go to the shared Items tables as text; the fourth passes through a scratch
// file because reload takes a file, not text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto parts = fuzz::split(data, size, 4);
    Items& items = Items::instance();
    items.load_texts(parts[0], parts[1], parts[2]);
    MonsterScale::reload(fuzz::scratch_file("dungeons.json", parts[3]));
    MonsterScale::cfg();

    // Index 0 is only read when a spawn exists. The market filter therefore has whatever shape the
    // input gave its first spawn, or is an empty object.
    const Json filter = items.spawns().empty() ? Json::object() : items.spawns()[0];
    // Caps the work on a huge table: at most 300 definitions are looked up.
    int budget = 300;
    for (auto it = items.defs().begin(); it != items.defs().end() && budget-- > 0; ++it) {
        // A key with no leading digits becomes 0 and one out of range is clamped to the int64
        // limits, so odd keys still reach every lookup below.
        int64_t id = std::strtoll(it.key().c_str(), nullptr, 10);
        items.tier_of(id);
        items.item_name(id);
        items.weight(id);
        items.base_of(id);
        for (double r : {0.0, 0.0005, 0.005, 0.05, 0.2, 0.9}) items.roll_quality(id, r);
        MarketData::cat_of(id);
        MarketData::matches(id, filter);
        MarketData::tradeable(id);
        MarketData::ench_raw(id);
        // The remainder keeps the sign of id, so the level runs from -58 to 60: id 125 gives 6, id
        // -59 gives -58.
        MonsterScale::loot_item(id, 1 + id % 60);
    }
    // Set again because the item loop has used it up, down to -1 if it stopped on the cap.
    budget = 100;
    for (auto it = items.monsters().begin(); it != items.monsters().end() && budget-- > 0; ++it) {
        const Json def = it.value();
        const std::string id = it.key();
        items.monster_for_sprite(engine::json_int(def, "pack", -1), engine::json_int(def, "si", -1));
        for (int64_t level : {0, 1, 10, 50, 1000000}) {
            // The loot rolls take their level from the scaled record, not from the loop, so they
            // follow whatever scaling stored there.
            const Json& s = MonsterScale::scaled(id, def, level);
            for (const Json& l : engine::json_array(s, "loot"))
                MonsterScale::loot_item(engine::json_int(l, "item", 0), MonsterScale::level_of(s));
        }
    }
    // Outside the loops, so these two calls run even when both tables are empty.
    items.monster_for_sprite(-7, 123456789);
    MonsterScale::hp_at(1e300, -1.0);
    return 0;
}
