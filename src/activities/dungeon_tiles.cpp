/*
 * Looks up a role's sprite in a floor's configuration, taking a single pair as it is and choosing
 * from a list by the given number.
 */
#include "activities/dungeon_tiles.hpp"

#include <cstdlib>

namespace tavri {

namespace {

bool is_pair(const engine::Json& v) { return v.is_array() && v.size() >= 2 && v[0].is_number() && v[1].is_number(); }

}  // namespace

DungeonTiles::Ref DungeonTiles::pick(const engine::Json& cfg, std::string_view role, int64_t h) {
    const engine::Json& tiles = engine::json_object(cfg, "tiles");
    const engine::Json& v = engine::json_array(tiles, role);
    const engine::Json* chosen = nullptr;
    // The single pair is tested first, because it is also a non-empty array and would otherwise be
    // read as a list of variants.
    if (is_pair(v))
        chosen = &v;
    else if (!v.empty()) {
        // |h| stays well inside 64 bits for any cell the map can hold.
        const auto& pick = v[size_t((h < 0 ? -h : h) % int64_t(v.size()))];
        if (is_pair(pick)) chosen = &pick;
    }
    if (!chosen) return DEFAULT;
    return {engine::to_int((*chosen)[0], DEFAULT.pack), engine::to_int((*chosen)[1], DEFAULT.sprite)};
}

}  // namespace tavri
