#pragma once
// The flat bonuses of an item as the lists show them: "ATK +5" and the like for attack,
// defence, hit points and mana, in that order, leaving out those at 0.
#include <string>
#include <vector>

#include "engine/core/format.hpp"
#include "engine/core/json.hpp"

namespace tavri {

inline std::vector<std::string> item_bonus_parts(const engine::Json& def) {
    std::vector<std::string> parts;
    for (const char* k : {"atk", "def", "hp", "mp"}) {
        const int64_t v = engine::json_int(def, k, 0);
        if (v == 0) continue;
        std::string key = k;
        for (char& c : key) c = static_cast<char>(c - 'a' + 'A');
        parts.push_back(engine::format("%s +%d", {key, v}));
    }
    return parts;
}

}  // namespace tavri
