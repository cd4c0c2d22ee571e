#pragma once
// How long a killed monster stays away and how its return is announced, from
// data/respawn.json: one delay for every monster or each spawn entry's own, the warning
// effects before it appears, the effect and sound of its appearance. A missing, broken or
// empty file gives 45 s with 3 s of warning.
#include <cstdint>
#include <string>

#include "engine/core/json.hpp"

namespace tavri {

struct RespawnSettings {
    static constexpr const char* PATH = "data/respawn.json";
    static constexpr double ENTRY_DEFAULT = 30, MIN_FIRST_WAIT = 0.1, MIN_WARN_INTERVAL = 0.2;

    bool per_spawn = false;
    double respawn = 45;
    double warn = 3.0;
    double warn_interval = 0.75;
    int64_t fx = 2, fx_appear = 2, sfx = 0;
    int64_t sfx_radius = 12;

    static RespawnSettings from_json(const engine::Json& j);
    // `path` empty: the packaged file.
    static RespawnSettings read(const std::string& path = "");
    // Read on first use, then kept; `reload` reads again (tests, tools).
    static const RespawnSettings& get();
    static void reload(const std::string& path = "");

    // Seconds from death to return for a spawn entry.
    double delay_for(const engine::Json& entry) const;
    // Warning time within a delay: never negative, never more than the delay.
    double warn_within(double delay) const;
    double warn_step() const;
};

}  // namespace tavri
