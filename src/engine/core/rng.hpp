#pragma once
// Seedable random numbers (PCG32) with our own range mappings, so one seed gives the same
// sequence on every platform and standard library: peers that share a seed (dungeon floors)
// build the same thing.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

class Rng {
public:
    explicit Rng(uint64_t seed = 0);
    Rng(uint64_t seed, uint64_t stream);
    void seed(uint64_t seed);
    void seed(uint64_t seed, uint64_t stream);

    uint32_t next_u32();
    uint64_t next_u64();
    // [0, 1)
    double randf();
    // Inclusive of both ends, without bias; a > b is treated as [b, a].
    int64_t randi_range(int64_t a, int64_t b);
    double randf_range(double a, double b);
    // Index drawn in proportion to the weights; negative and NaN weights count as 0.
    // weights.size() when no weight is positive.
    size_t weighted_pick(const std::vector<double>& weights);
    template <class T>
    void shuffle(std::vector<T>& v) {
        for (size_t i = v.size(); i > 1; --i) {
            size_t j = static_cast<size_t>(randi_range(0, static_cast<int64_t>(i - 1)));
            std::swap(v[i - 1], v[j]);
        }
    }

    uint64_t state() const { return state_; }

private:
    uint64_t state_ = 0;
    uint64_t inc_ = 1;
};

// Shared generator for things no peer has to agree on; seeded from the system at start.
Rng& global_rng();

}  // namespace engine
