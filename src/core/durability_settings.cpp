/*
 * Keeps one program-wide copy of the settings, filled from the packaged file by the first `get`
 * unless `set` or `load_from` came earlier.
 */
#include "core/durability_settings.hpp"

#include <optional>

#include "core/saturating.hpp"
#include "engine/core/files.hpp"
#include "engine/core/json.hpp"
#include "engine/core/paths.hpp"

namespace tavri {
namespace {

struct Holder {
    bool loaded = false;
    DurabilitySettings s;
};

Holder& holder() {
    static Holder h;
    return h;
}

}  // namespace

void DurabilitySettings::load_from(const std::string& path) {
    // Starts from the defaults, not from the settings in force, so a missing file or key brings
    // the default back.
    DurabilitySettings s;
    std::optional<engine::Json> cfg = engine::read_json_object(path);
    if (cfg) {
        s.dur_break = clamp_to_int(engine::json_int(*cfg, "dur_break", 5), -1000, 1000);
        s.wear_hit = engine::json_num(*cfg, "wear_hit", 0.05);
        s.wear_gather = engine::json_num(*cfg, "wear_gather", 0.2);
    }
    set(s);
}

void DurabilitySettings::set(const DurabilitySettings& s) {
    holder().s = s;
    // Marks even a failed read as loaded, so `get` does not try the file again.
    holder().loaded = true;
}

const DurabilitySettings& DurabilitySettings::get() {
    if (!holder().loaded) load_from(engine::data_path("data/pvp.json"));
    return holder().s;
}

}  // namespace tavri
