/*
 * Gathers the town's figures and props into flat lists from JSON records. The static reader fills
 * a fresh layout source by source, and stations and the market share one helper that places their
 * sprites relative to their own cell. A sprite, station or market without a usable shape or cell
 * is passed over without an error.
 */
#include "world/town_layout.hpp"

#include "core/crafting.hpp"
#include "core/quests.hpp"
#include "engine/core/paths.hpp"
#include "world/cell_json.hpp"

namespace tavri {

using engine::Cell;
using engine::Json;

TownLayout TownLayout::read(const Json* market) {
    TownLayout town;
    town.read_quest_givers();
    town.read_stations();
    // A market passed in replaces the file entirely: if it proves unusable, the file is not tried
    // and the town has no market.
    if (market) {
        town.read_market(*market);
    } else if (const auto file = engine::load_json_file(engine::data_path("data/market.json"))) {
        town.read_market(*file);
    }
    return town;
}

std::vector<Cell> TownLayout::taken_cells() const {
    std::vector<Cell> out;
    out.reserve(props.size() + figures.size());
    // A cell shared by several sprites is listed once for each; callers that need distinct cells
    // put them in a set, as the walk grid does.
    for (const Prop& p : props) out.push_back(p.cell);
    for (const Figure& f : figures) out.push_back(f.cell);
    return out;
}

void TownLayout::read_props(const Json& sprites, Cell origin) {
    if (!sprites.is_array()) return;
    for (const Json& s : sprites) {
        if (!s.is_array() || s.size() < 4) continue;
        bool numbers = true;
        for (size_t i = 0; i < 4; ++i) numbers = numbers && s[i].is_number();
        if (!numbers) continue;
        // An entry holds x and y offsets, then pack and sprite: with origin (10, 5), [1, -2, 3, 7]
        // puts sprite 7 of pack 3 on (11, 3). Fractions are cut toward zero.
        props.push_back({{origin.x + int(s[0].get<double>()), origin.y + int(s[1].get<double>())},
                         int64_t(s[2].get<double>()),
                         int64_t(s[3].get<double>())});
    }
}

void TownLayout::read_quest_givers() {
    for (const QuestGiver& g : Quests::npcs())
        figures.push_back({Kind::quest_giver, {int(g.x), int(g.y)}, engine::json_str(g.npc, "name", "NPC"), g.npc, ""});
}

void TownLayout::read_stations() {
    for (const Json& s : Crafting::stations()) {
        if (!s.is_object()) continue;
        const auto origin = CellJson::from_array(engine::json_array(s, "cell"));
        if (!origin) continue;
        read_props(engine::json_array(s, "sprites"), *origin);
        const auto npc = s.find("npc");
        if (npc == s.end() || !npc->is_object()) continue;  // props without a master
        // The master's cell is an offset too; without one, a station at (10, 5) has its master on
        // (10, 6).
        const Cell d = CellJson::from_array(engine::json_array(*npc, "cell")).value_or(Cell{0, 1});
        figures.push_back({Kind::station, {origin->x + d.x, origin->y + d.y}, engine::json_str(*npc, "name", "NPC"),
                           *npc, engine::json_str(s, "id", "smith")});
    }
}

void TownLayout::read_market(const Json& settings) {
    if (!settings.is_object()) return;
    const auto c = CellJson::from_array(engine::json_array(settings, "cell"));
    if (!c) return;
    read_props(engine::json_array(settings, "sprites"), *c);
    const Json& npc = engine::json_object(settings, "npc");
    Json rec = npc;
    if (!rec.is_object()) rec = Json::object();
    // The name is read from npc because rec, the copy, is moved into the figure by this same
    // statement.
    figures.push_back({Kind::market, *c, engine::json_str(npc, "name", "Saudagar Pasar"), std::move(rec), ""});
    market_sign = engine::json_str(settings, "sign", "Pasar");
}

}  // namespace tavri
