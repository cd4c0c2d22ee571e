/*
 * Reads the weather settings from JSON over built-in defaults and works out from a given time
 * which phase is on. No phase is stored: phase_at and time_left_at both derive it from
 * cycle_clock, so equal settings and times give equal answers. A valid forced phase overrides the
 * clock in both. moment_in goes the other way, from a phase to a time.
 */
#include "world/weather_settings.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/files.hpp"
#include "engine/core/log.hpp"
#include "engine/core/paths.hpp"

namespace tavri {

using engine::Json;

const std::vector<std::string>& WeatherSettings::phases() {
    static const std::vector<std::string> p{"snow", "night", "rain"};
    return p;
}

// The empty result for an unknown name matters: forced() uses it to tell whether a phase exists,
// so a new phase needs an entry here as well as in phases().
std::string WeatherSettings::display_name(const std::string& phase) {
    if (phase == "snow") return "Salju turun";
    if (phase == "night") return "Malam hari";
    if (phase == "rain") return "Hujan berawan";
    return "";
}

namespace {

bool is_phase(const Json& v) {
    if (!v.is_string()) return false;
    const auto& p = WeatherSettings::phases();
    return std::find(p.begin(), p.end(), v.get<std::string>()) != p.end();
}

// A section from the file replaces the built-in one: its missing keys fall back to the
// defaults, not to what a previous section held.
const Json* section(const Json& file, const char* key) {
    auto it = file.find(key);
    return it != file.end() && it->is_object() ? &*it : nullptr;
}

int count_of(const Json& sec, int def) {
    // Negative counts mean no particles; a huge one would allocate without bound.
    return int(std::clamp<int64_t>(engine::json_int(sec, "count", def), 0, 20000));
}

}  // namespace

WeatherSettings WeatherSettings::from_json(const Json& file) {
    WeatherSettings s;
    if (!file.is_object()) return s;
    const WeatherSettings d;
    // At least one second, because the clock below divides by this length and takes remainders of
    // it.
    s.phase_seconds = std::max(1.0, engine::json_num(file, "phase_seconds", d.phase_seconds));
    s.fade_seconds = std::max(0.1, engine::json_num(file, "fade_seconds", d.fade_seconds));
    if (auto it = file.find("order"); it != file.end()) {
        std::vector<std::string> order;
        if (it->is_array())
            for (const auto& e : *it)
                if (is_phase(e)) order.push_back(e.get<std::string>());
        // Unknown entries are dropped and repeated ones kept, so a phase listed twice gets two
        // slots per cycle. If nothing valid is left, the default order stays, as the clock needs
        // at least one slot.
        if (!order.empty()) s.order = std::move(order);
    }
    // Stored unchecked: a name that is no phase makes forced() false, and the clock runs as usual.
    s.force = engine::json_str(file, "force", "");
    s.time_offset = engine::json_num(file, "time_offset", 0);
    if (const Json* snow = section(file, "snow")) s.snow_count = count_of(*snow, d.snow_count);
    if (const Json* night = section(file, "night")) {
        s.night_strength = engine::json_num(*night, "strength", d.night_strength);
        s.light_radius = engine::json_num(*night, "light_radius", d.light_radius);
        s.light_soft = engine::json_num(*night, "light_soft", d.light_soft);
    }
    if (const Json* rain = section(file, "rain")) {
        s.rain_count = count_of(*rain, d.rain_count);
        s.rain_tint = engine::json_num(*rain, "tint", d.rain_tint);
        s.lightning = engine::json_bool(*rain, "lightning", d.lightning);
        s.cloud_resolution = std::clamp(engine::json_num(*rain, "cloud_resolution", d.cloud_resolution), 0.25, 1.0);
        s.cloud_cover = engine::json_num(*rain, "cloud_cover", d.cloud_cover);
        s.cloud_scale = engine::json_num(*rain, "cloud_scale", d.cloud_scale);
        s.cloud_opacity = engine::json_num(*rain, "cloud_opacity", d.cloud_opacity);
        s.cloud_shadow = engine::json_num(*rain, "cloud_shadow", d.cloud_shadow);
        s.cloud_grey = engine::json_num(*rain, "cloud_grey", d.cloud_grey);
    }
    return s;
}

WeatherSettings WeatherSettings::load(const std::string& path) {
    const std::string file = path.empty() ? engine::data_path(PATH) : path;
    auto text = engine::read_text(file);
    if (!text) {
        engine::log_warning("Tidak bisa membaca " + file + " (memakai bawaan)");
        return {};
    }
    auto json = engine::parse_json(*text);
    // Text that does not parse gives the defaults, just as an unreadable file does.
    return json ? from_json(*json) : WeatherSettings{};
}

bool WeatherSettings::forced() const { return !display_name(force).empty(); }

namespace {

double cycle_clock(const WeatherSettings& s, double unix_seconds) {
    const double cycle = s.phase_seconds * double(s.order.size());
    // fmod keeps the sign of its input: with three phases of 60 seconds, -10 stays -10 and becomes
    // 170 below.
    double c = std::fmod(unix_seconds + s.time_offset, cycle);
    if (c < 0) c += cycle;  // times before the epoch (a negative offset) stay in the cycle
    return c;
}

}  // namespace

std::string WeatherSettings::phase_at(double unix_seconds) const {
    if (forced()) return force;
    const double c = cycle_clock(*this, unix_seconds);
    const auto n = int64_t(order.size());
    // At 170 with phases of 60 seconds the index is 2. The remainder by n catches a tiny negative
    // clock that rounds up to the full cycle, which would otherwise index one past the end.
    const auto i = int64_t(std::floor(c / phase_seconds)) % n;
    return order[size_t(i)];
}

double WeatherSettings::time_left_at(double unix_seconds) const {
    if (forced()) return 0;
    // A phase that has just begun gives its full length, and 170 with phases of 60 seconds gives
    // 10.
    return phase_seconds - std::fmod(cycle_clock(*this, unix_seconds), phase_seconds);
}

double WeatherSettings::moment_in(const std::string& phase, double into) const {
    for (size_t i = 0; i < order.size(); ++i) {
        // Takes off the offset that cycle_clock adds. Slot 2 of 60 seconds, 5 seconds in, with
        // offset 30 gives 95, which the clock turns back into 125.
        const double t = phase_seconds * double(i) + into - time_offset;
        // Asking phase_at also covers a forced phase, which matches at the first slot or not at
        // all, and an into that runs past its slot. Of repeated phases the earliest match wins.
        if (phase_at(t) == phase) return t;
    }
    return 0;
}

}  // namespace tavri
