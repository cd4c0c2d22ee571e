/*
 * Every draw comes from next_u32, which advances state_ by one step; wider, fractional and ranged
 * values are built on it. A seeded sequence therefore depends on the order and kind of the calls
 * as well as on the seed. Peers that share a seed must make the same calls in the same order to
 * stay in step.
 */
#include "engine/core/rng.hpp"

#include <cmath>
#include <random>

namespace engine {

namespace {
constexpr uint64_t kMultiplier = 6364136223846793005ULL;
constexpr uint64_t kDefaultStream = 0xda3e39cb94b95bdbULL;
}  // namespace

Rng::Rng(uint64_t s) { seed(s); }
Rng::Rng(uint64_t s, uint64_t stream) { seed(s, stream); }

void Rng::seed(uint64_t s) { seed(s, kDefaultStream); }

void Rng::seed(uint64_t s, uint64_t stream) {
    state_ = 0;
    // The increment must be odd for the generator to reach its full period.
    inc_ = (stream << 1u) | 1u;
    next_u32();
    state_ += s;
    next_u32();
}

uint32_t Rng::next_u32() {
    uint64_t old = state_;
    state_ = old * kMultiplier + inc_;
    uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = static_cast<uint32_t>(old >> 59u);
    // Rotates right by the top five bits of the old state; the mask keeps a rotation of 0 from
    // shifting by 32, which is undefined.
    return (xorshifted >> rot) | (xorshifted << ((0u - rot) & 31u));
}

uint64_t Rng::next_u64() {
    uint64_t hi = next_u32();
    return (hi << 32) | next_u32();
}

double Rng::randf() { return static_cast<double>(next_u32()) * (1.0 / 4294967296.0); }

int64_t Rng::randi_range(int64_t a, int64_t b) {
    if (a > b) std::swap(a, b);
    // Unsigned subtraction cannot overflow, even from INT64_MIN to INT64_MAX; that full range
    // would wrap span to 0, so it returns early.
    const uint64_t span_minus_one = static_cast<uint64_t>(b) - static_cast<uint64_t>(a);
    if (span_minus_one == UINT64_MAX) return static_cast<int64_t>(next_u64());
    const uint64_t span = span_minus_one + 1;
    uint64_t r;
    if (span <= (1ULL << 32)) {
        // 32-bit draws keep short ranges at one step of the generator.
        const uint64_t limit = (1ULL << 32) - ((1ULL << 32) % span);
        // Draws past the last whole multiple of span are repeated: for span 10 the limit is
        // 4294967290, so the top 6 values are rejected and each remainder stays equally likely.
        do r = next_u32();
        while (r >= limit);
    } else {
        // Here limit is the last accepted value, because 2^64 itself does not fit; hence > below
        // and not >=.
        const uint64_t limit = UINT64_MAX - (UINT64_MAX % span + 1) % span;
        do r = next_u64();
        while (r > limit);
    }
    return static_cast<int64_t>(static_cast<uint64_t>(a) + r % span);
}

double Rng::randf_range(double a, double b) { return a + (b - a) * randf(); }

size_t Rng::weighted_pick(const std::vector<double>& weights) {
    double total = 0;
    for (double w : weights)
        if (w > 0 && std::isfinite(w)) total += w;
    if (!(total > 0) || !std::isfinite(total)) return weights.size();
    double x = randf() * total;
    size_t last = weights.size();
    for (size_t i = 0; i < weights.size(); ++i) {
        double w = weights[i];
        if (!(w > 0) || !std::isfinite(w)) continue;
        // With weights {1, 0, 3} and x = 2, index 0 leaves x = 1, index 1 is skipped, and 1 < 3
        // picks index 2.
        if (x < w) return i;
        x -= w;
        last = i;
    }
    return last;  // rounding left x just past the end
}

Rng& global_rng() {
    static Rng rng([] {
        std::random_device rd;
        return (static_cast<uint64_t>(rd()) << 32) | rd();
    }());
    return rng;
}

}  // namespace engine
