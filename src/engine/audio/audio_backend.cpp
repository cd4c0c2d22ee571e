/*
 * Converts volume between decibels and a linear level, with -80 dB as silence in both directions:
 * -20 dB is 0.1 and back.
 */
#include "engine/audio/audio_backend.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

double AudioBackend::db_to_linear(double db) {
    if (std::isnan(db)) return 0.0;
    if (db <= -80.0) return 0.0;
    return std::clamp(std::pow(10.0, db / 20.0), 0.0, 1.0);
}

double AudioBackend::linear_to_db(double linear) {
    // Written as a negation so that NaN lands here too.
    if (!(linear > 0.0)) return -80.0;
    return std::max(-80.0, 20.0 * std::log10(linear));
}

}  // namespace engine
