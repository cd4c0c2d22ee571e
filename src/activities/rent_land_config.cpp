/*
 * Turns the JSON rules file into a RentLandConfig, starting from defaults and overwriting only
 * what the record supplies in usable form. load reads the file and hands it to from, passing a
 * null value when nothing could be read, so from never has to report an error.
 */
#include "activities/rent_land_config.hpp"

#include <algorithm>

#include "activities/table_key.hpp"
#include "engine/core/paths.hpp"
#include "world/cell_json.hpp"

namespace tavri {

using engine::Json;

RentLandConfig RentLandConfig::from(const Json& record) {
    RentLandConfig c;
    c.farm_kit = {{720, 1}, {721, 1}, {700, 10}};
    if (!record.is_object()) return c;
    c.raw = record;
    c.max_per_player = std::max<int64_t>(0, engine::json_int(record, "max_per_player", 0));
    if (const auto it = record.find("npc"); it != record.end() && it->is_object()) {
        c.has_npc = true;
        c.npc = *it;
        if (auto cell = CellJson::from_array(engine::json_array(*it, "cell")); cell) c.npc_cell = *cell;
        c.npc_id = engine::json_str(*it, "id", "sergios");
        c.npc_name = engine::json_str(*it, "name", "Sergios");
        // Written back so that the keeper's record carries a name even when the file gives none.
        c.npc["name"] = c.npc_name;
    }
    for (const Json& p : engine::json_array(record, "prices")) {
        if (!p.is_object() || !p.contains("id")) continue;
        Plan plan{TableKey::text(p["id"]), engine::json_str(p, "label", ""), engine::json_int(p, "platinum", 0),
                  engine::json_int(p, "days", 0)};
        TableKey::put(c.plans, std::move(plan));
    }
    if (const auto it = record.find("farm_kit"); it != record.end() && it->is_array()) {
        // An array in the file replaces the default kit completely, so an empty one means no kit.
        // Malformed pairs and those with an id or count below 1 are skipped.
        c.farm_kit.clear();
        for (const Json& pair : *it) {
            if (!pair.is_array() || pair.size() < 2 || !pair[0].is_number() || !pair[1].is_number()) continue;
            const int64_t id = engine::to_int(pair[0], 0), n = engine::to_int(pair[1], 0);
            if (id > 0 && n > 0) c.farm_kit.emplace_back(id, n);
        }
    }
    return c;
}

RentLandConfig RentLandConfig::load() {
    return from(engine::read_json_object(engine::data_path(FILE)).value_or(Json()));
}

// The pointer goes into plans, so it is valid only while that vector is unchanged; an unknown id
// gives null.
const RentLandConfig::Plan* RentLandConfig::plan(const std::string& id) const {
    for (const Plan& p : plans)
        if (p.id == id) return &p;
    return nullptr;
}

}  // namespace tavri
