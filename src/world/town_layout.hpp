#pragma once
// Where the town's talking figures and their props stand, read from the quest givers, the
// crafting stations and the market's settings. Every cell listed here is taken from the
// walkable ground. The world places, draws and opens the figures (TownFigures); the walk
// grid takes the same cells wherever it is built, with a world or without one (the load
// bot), so both read the town from this one place.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/cell.hpp"
#include "engine/core/json.hpp"

namespace tavri {

struct TownLayout {
    enum class Kind { quest_giver, station, market, keeper };
    struct Figure {
        Kind kind = Kind::quest_giver;
        engine::Cell cell;
        std::string name;
        // The NPC record (quest giver, station master) or the market's NPC record.
        engine::Json npc = engine::Json::object();
        std::string talk_kind;  // a station's id
    };
    // A sprite of the map's packs standing on a cell beside a station or the market.
    struct Prop {
        engine::Cell cell;
        int64_t pack = 0, sprite = 0;
    };

    // In reading order: quest givers, stations (their props first), then the market.
    std::vector<Figure> figures;
    std::vector<Prop> props;
    std::string market_sign;

    // `market` given: read instead of the market file.
    static TownLayout read(const engine::Json* market = nullptr);
    // Every cell a figure or a prop stands on.
    std::vector<engine::Cell> taken_cells() const;

private:
    void read_quest_givers();
    void read_stations();
    void read_market(const engine::Json& settings);
    void read_props(const engine::Json& sprites, engine::Cell origin);
};

}  // namespace tavri
