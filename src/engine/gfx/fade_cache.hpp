#pragma once
// Internal to the gfx folder: big pictures laid faded (the night light, laid four times a
// frame as faint as the night is) kept with their colours weighted by their faded
// opacity. Laid that way a pixel takes one multiply a channel instead of three, with the
// very sums the faded blend would do, and a stretch of one pixel repeated is a fill; the
// picture is worked out again only when the fade changes.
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

    // The texture's own pixels faded by `alpha`, colours weighted by the faded opacity,
    // with its runs (mirrored left to right when asked).
    struct Faded {
        const Image* picture = nullptr;
        const AlphaRuns* runs = nullptr;
    };
    // Nothing for pictures too small to be worth it.
    Faded get(const Texture& tex, uint8_t alpha, bool mirrored);

private:
    struct Held {
        uint64_t id = 0;
        uint8_t alpha = 0;
        uint64_t used = 0;
        Image picture, turned;  // turned: mirrored, made when first asked for
        std::unique_ptr<AlphaRuns> runs, turned_runs;
    };
    std::vector<std::unique_ptr<Held>> held_;
    uint64_t clock_ = 0;
};

}  // namespace engine
