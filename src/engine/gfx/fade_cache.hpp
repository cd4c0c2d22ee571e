#pragma once
// Internal to the gfx folder: big pictures laid faded (the night light, laid four times a
// frame as faint as the night is) kept with their colours weighted by their faded
// opacity. Laid that way a pixel takes one multiply a channel instead of three, with the
// very sums the faded blend would do, and a stretch of one pixel repeated is a fill. A
// change of fade works the kept copy out again in place; the picture's runs serve it as
// they are. Mirror images are laid from the same copy read the other way: a turned copy
// beside it would double what the cache must hold while the four quarters are laid.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/gfx/alpha_runs.hpp"
#include "engine/gfx/image.hpp"
#include "engine/gfx/texture.hpp"

namespace engine {

class FadeCache {
public:
    static constexpr int MIN_PIXELS = 64 * 64;
    static constexpr size_t MAX_PICTURES = 4;

    // A texture's pixels faded by `alpha`, colours weighted by the faded opacity, and the
    // runs of the pixels they came from.
    struct Faded {
        const Image* picture = nullptr;
        const AlphaRuns* runs = nullptr;
    };
    // Nothing for pictures too small to be worth it or only part of their source. With a
    // colour `below` (straight alpha), the faded picture is laid over it first: the copy
    // is the two as one layer, covering the picture's whole rectangle.
    Faded get(const Texture& tex, uint8_t alpha, Pixel below = {0, 0, 0, 0});

private:
    struct Held {
        uint64_t id = 0;
        std::shared_ptr<const TextureSource> source;  // kept alive with its runs
        uint64_t used = 0;
        // What the copy was faded by and laid over (as 0xAABBGGRR, above 32 bits; -1 when
        // there is no copy).
        int64_t alpha = -1;
        Image faded;
    };
    std::vector<std::unique_ptr<Held>> held_;
    uint64_t clock_ = 0;
};

}  // namespace engine
