#pragma once
// Sprite references of a floor by role ("floor", "wall", "exit", "entrance"): one
// [pack, sprite] pair or a list of such pairs, the variants; a missing or malformed role
// uses the plain dungeon floor.
#include <cstdint>
#include <string_view>

#include "engine/core/cell.hpp"
#include "engine/core/json.hpp"

namespace tavri {

struct DungeonTiles {
    struct Ref {
        int64_t pack = 10, sprite = 45;
        bool operator==(const Ref&) const = default;
    };
    static constexpr Ref DEFAULT{10, 45};

    // The variant at |h| modulo the number of variants.
    static Ref pick(const engine::Json& cfg, std::string_view role, int64_t h = 0);
    // Walls vary by cell so that long walls do not repeat.
    static int64_t wall_hash(engine::Cell c) { return 3 * int64_t(c.x) + 5 * int64_t(c.y); }
};

}  // namespace tavri
