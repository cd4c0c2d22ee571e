#pragma once
// The weather's settings (data/weather.json) and the phase clock they drive. Every peer
// reads the same file and the same wall clock, so all of them see the same phase with no
// message between them.
#include <string>
#include <vector>

#include "engine/core/json.hpp"

namespace tavri {

struct WeatherSettings {
    static constexpr const char* PATH = "data/weather.json";
    static const std::vector<std::string>& phases();
    // The name the player sees, "" for a name that is no phase.
    static std::string display_name(const std::string& phase);

    double phase_seconds = 300;
    double fade_seconds = 8;
    std::vector<std::string> order{"snow", "night", "rain"};
    std::string force;
    double time_offset = 0;

    int snow_count = 260;
    double night_strength = 0.68, light_radius = 0.15, light_soft = 0.3;
    int rain_count = 340;
    double rain_tint = 0.14;
    bool lightning = true;
    double cloud_resolution = 0.5, cloud_cover = 0.26, cloud_scale = 2.0, cloud_opacity = 0.0,
           cloud_shadow = 0.2, cloud_grey = 0.15;

    // Top-level keys overwrite the built-in values one by one; a section given in the file
    // replaces the whole built-in section (its missing keys take the defaults).
    static WeatherSettings from_json(const engine::Json& file);
    // The packaged file; a missing one warns and gives the built-in values, content that
    // is not an object gives them silently.
    static WeatherSettings load(const std::string& path = "");

    bool forced() const;
    // The phase at this wall-clock time (unix seconds with fraction).
    std::string phase_at(double unix_seconds) const;
    // Seconds to the next phase; 0 while a phase is forced.
    double time_left_at(double unix_seconds) const;
    // A wall-clock moment `into` seconds after the first turn of `phase` begins; 0 for a
    // phase not in the order.
    double moment_in(const std::string& phase, double into) const;
};

}  // namespace tavri
