/*
 * Builds short percussive effects sample by sample and packs them into an in-memory WAV image. The
 * name drives everything: it seeds the noise, sets the length and picks the mix of filtered noise
 * and decaying sines. The samples then go to the WAV writer as a plain vector, and no state is
 * kept between calls. Length and mix are chosen in two separate name chains, so a new sound needs
 * a branch in both.
 */
#include "activities/strike_sound.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/rng.hpp"

namespace tavri {

namespace {

constexpr double PI = std::numbers::pi;

// FNV-1a of the name: a stable seed on every platform.
uint64_t name_seed(std::string_view name) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char ch : name) {
        h ^= ch;
        h *= 1099511628211ull;
    }
    return h;
}

void put_le(std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(char((v >> (8 * i)) & 0xff));
}

}  // namespace

double StrikeSound::duration(std::string_view name) {
    if (name == "chop") return 0.24;
    if (name == "pick") return 0.32;
    if (name == "splash") return 0.6;
    if (name == "slice") return 0.22;
    return 0.3;
}

std::vector<int16_t> StrikeSound::synth(std::string_view name) {
    engine::Rng rng(name_seed(name));
    const double d = duration(name);
    const int n = int(d * RATE);
    std::vector<int16_t> out(size_t(std::max(n, 0)));
    double low = 0, low2 = 0;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / RATE;
        const double z = rng.randf() * 2.0 - 1.0;
        double v = 0;
        if (name == "chop") {
            // A one-pole low-pass: each sample moves 30% of the way to the new noise value. The
            // splash uses 14%, which gives a duller noise.
            low += (z - low) * 0.3;
            v = low * std::exp(-26 * t) * 1.1 + z * std::exp(-220 * t) * 0.5 +
                std::sin(2 * PI * 110 * t) * std::exp(-20 * t) * 0.7 + std::sin(2 * PI * 58 * t) * std::exp(-14 * t) * 0.5;
        } else if (name == "pick") {
            v = z * std::exp(-140 * t) * 0.5 + std::sin(2 * PI * 1650 * t) * std::exp(-17 * t) * 0.38 +
                std::sin(2 * PI * 2480 * t) * std::exp(-24 * t) * 0.28 +
                std::sin(2 * PI * 3720 * t) * std::exp(-34 * t) * 0.18 + std::sin(2 * PI * 170 * t) * std::exp(-40 * t) * 0.45;
        } else if (name == "splash") {
            low += (z - low) * 0.14;
            // The factor 1 - exp(-35t) starts at zero, so the noise swells in instead of starting
            // with a click.
            v = low * (1 - std::exp(-35 * t)) * std::exp(-5.5 * t) * 2.4;
            for (double b : {0.06, 0.17, 0.30}) {
                // Time since this blip began. Its pitch glides from 420 Hz to about 1356 Hz over
                // 0.09 s, under a half-sine envelope that is zero at both ends.
                const double u = t - b;
                if (u >= 0 && u < 0.09) v += std::sin(2 * PI * (420 + 5200 * u) * u) * std::sin(PI * u / 0.09) * 0.22;
            }
        } else if (name == "slice") {
            // Subtracting the low-passed noise leaves the high part, shaped by a squared sine that
            // peaks halfway through the sound.
            low2 += (z - low2) * 0.5;
            const double s = std::sin(PI * t / d);
            v = (z - low2) * s * s * 0.8 + std::sin(2 * PI * 90 * t) * std::exp(-30 * t) * 0.25;
        }
        // Clamping comes before scaling, so a loud mix flattens at 30000 instead of overflowing
        // int16_t; v = 1 gives 24000.
        out[size_t(i)] = int16_t(std::trunc(std::clamp(v * 0.8, -1.0, 1.0) * 30000));
    }
    return out;
}

std::string StrikeSound::wav(const std::vector<int16_t>& samples) {
    const uint32_t data = uint32_t(samples.size() * 2);
    std::string out;
    out.reserve(44 + data);
    out += "RIFF";
    // This size leaves out the first 8 bytes of the 44-byte header: 10 samples make 20 data bytes,
    // so 56 here and 64 in the whole file.
    put_le(out, 36 + data, 4);
    out += "WAVEfmt ";
    put_le(out, 16, 4);
    put_le(out, 1, 2);  // PCM
    put_le(out, 1, 2);  // mono
    put_le(out, RATE, 4);
    put_le(out, RATE * 2, 4);
    put_le(out, 2, 2);
    put_le(out, 16, 2);
    out += "data";
    put_le(out, data, 4);
    for (int16_t s : samples) put_le(out, uint16_t(s), 2);
    return out;
}

}  // namespace tavri
