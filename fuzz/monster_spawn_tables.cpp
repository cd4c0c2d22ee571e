// The respawn settings file and a map's spawn list from arbitrary bytes, then the delays
// and warning times they give for every spawn entry. Input: the two texts separated by a
// NUL byte.
#include <cmath>

#include "fuzz_input.hpp"
#include "world/monster_spawner.hpp"
#include "world/respawn_settings.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto parts = fuzz::split(data, size, 2);
    const tavri::RespawnSettings cfg = tavri::RespawnSettings::read(fuzz::scratch_file("respawn.json", parts[0]));
    if (cfg.warn_step() < tavri::RespawnSettings::MIN_WARN_INTERVAL) __builtin_trap();
    auto spawns = engine::parse_json(parts[1]);
    if (!spawns) return 0;
    for (const auto& e : tavri::MonsterSpawner::map_entries(*spawns)) {
        const double delay = cfg.delay_for(e);
        const double warn = cfg.warn_within(delay);
        if (!std::isfinite(delay) || warn < 0 || (delay >= 0 && warn > delay)) __builtin_trap();
    }
    return 0;
}
