/*
 * Wraps one JSON object and answers each lookup from it with a fallback. Loading hands the file's
 * table to the constructor, which keeps it if it is an object, and the lookups then need no check
 * of their own.
 */
#include "activities/pvp_settings.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/table_file.hpp"
#include "engine/core/paths.hpp"

namespace tavri {

namespace {

// One entry that is not a number rejects the whole colour, so a half-read mix never appears.
// Entries after the third are ignored and alpha is 1.
engine::Color color_of(const engine::Json& v, engine::Color def) {
    if (!v.is_array() || v.size() < 3) return def;
    float ch[3];
    for (int i = 0; i < 3; ++i) {
        if (!v[i].is_number()) return def;
        ch[i] = float(engine::to_num(v[i], 1.0));
    }
    return {ch[0], ch[1], ch[2], 1};
}

}  // namespace

PvpSettings::PvpSettings(engine::Json table) {
    // Anything but an object is dropped and the empty object from the member's initialiser stays.
    if (table.is_object()) cfg_ = std::move(table);
}

PvpSettings PvpSettings::load() { return PvpSettings(TableFile::read(engine::data_path(PATH))); }

double PvpSettings::num(std::string_view key, double def) const { return engine::json_num(cfg_, key, def); }

bool PvpSettings::flag(std::string_view key, bool def) const { return engine::json_bool(cfg_, key, def); }

PvpSettings::ZoneInfo PvpSettings::zone_info(int zone) const {
    ZoneInfo info;
    // Zone records are keyed by the number as text, so zone 2 is looked up under "2".
    const engine::Json& e = engine::json_object(engine::json_object(cfg_, "zones"), std::to_string(zone));
    info.name = engine::json_str(e, "name", info.name);
    info.desc = engine::json_str(e, "desc", "");
    if (auto it = e.find("color"); it != e.end()) info.color = color_of(*it, info.color);
    return info;
}

const engine::Json& PvpSettings::arena() const { return engine::json_object(cfg_, "arena"); }

double PvpSettings::arena_num(std::string_view key, double def) const {
    return engine::json_num(arena(), key, def);
}

std::string PvpSettings::mmss(double seconds) {
    // Whole seconds, never negative; a huge value is held at a size the text can show.
    const double s = std::isfinite(seconds) ? std::clamp(std::floor(seconds), 0.0, 1e9) : 0.0;
    const long long whole = static_cast<long long>(s);
    char buf[32];
    // For 907.8 seconds, whole is 907, giving 907 / 60 = 15 and 907 % 60 = 7, so "15:07". Minutes
    // are not folded into hours.
    std::snprintf(buf, sizeof buf, "%lld:%02lld", whole / 60, whole % 60);
    return buf;
}

}  // namespace tavri
