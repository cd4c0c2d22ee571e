/*
 * Lays the respawn table's values over the struct's defaults and keeps one shared copy for the
 * process. get hands out that copy and reload overwrites it in place, so a reference taken earlier
 * stays valid and shows the new values.
 */
#include "world/respawn_settings.hpp"

#include <algorithm>

#include "engine/core/paths.hpp"

namespace tavri {

namespace {

RespawnSettings& current() {
    static RespawnSettings s = RespawnSettings::read();
    return s;
}

}  // namespace

RespawnSettings RespawnSettings::from_json(const engine::Json& j) {
    RespawnSettings s;
    if (!j.is_object() || j.empty()) return s;
    // Each field passes its own default as the fallback, so a table may name just the keys it
    // changes.
    s.per_spawn = engine::json_bool(j, "per_spawn", s.per_spawn);
    s.respawn = engine::json_num(j, "respawn", s.respawn);
    s.warn = engine::json_num(j, "warn", s.warn);
    s.warn_interval = engine::json_num(j, "warn_interval", s.warn_interval);
    s.fx = engine::json_int(j, "fx", s.fx);
    s.fx_appear = engine::json_int(j, "fx_appear", s.fx_appear);
    s.sfx = engine::json_int(j, "sfx", s.sfx);
    s.sfx_radius = engine::json_int(j, "sfx_radius", s.sfx_radius);
    return s;
}

RespawnSettings RespawnSettings::read(const std::string& path) {
    const std::string p = path.empty() ? engine::data_path(PATH) : path;
    return from_json(engine::load_json_file(p).value_or(engine::Json()));
}

const RespawnSettings& RespawnSettings::get() { return current(); }

void RespawnSettings::reload(const std::string& path) { current() = read(path); }

// With per_spawn off the entry is not looked at; with it on, an entry without "respawn" waits 30
// s, not the table's 45.
double RespawnSettings::delay_for(const engine::Json& entry) const {
    return per_spawn ? engine::json_num(entry, "respawn", ENTRY_DEFAULT) : respawn;
}

// A warn of 3 with a delay of 2 gives 2; a negative warn gives 0.
double RespawnSettings::warn_within(double delay) const { return std::max(0.0, std::min(warn, delay)); }

double RespawnSettings::warn_step() const { return std::max(MIN_WARN_INTERVAL, warn_interval); }

}  // namespace tavri
