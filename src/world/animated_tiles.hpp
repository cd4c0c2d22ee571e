#pragma once
// Map tiles with more than one frame, kept by map chunk. Ten times a second the chunks
// within two of the player's chunk pick their frame from the one program clock, so equal
// animations stay in step; farther chunks keep their last frame.
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/cell.hpp"
#include "engine/core/json.hpp"

namespace tavri {

class AnimatedTiles {
public:
    static constexpr double STEP = 0.1;
    static constexpr int REACH = 2;  // chunks around the player's

    struct Frame {
        int64_t id = 0;
        int ms = 150;
    };
    struct Entry {
        size_t sprite = 0;  // the owner's index of the drawn picture
        std::vector<Frame> frames;
        int64_t pack = 0;
        size_t index = 0;
        int64_t cycle = 1;
    };
    // Gives the picture `sprite` the texture `id` of `pack`.
    using Apply = std::function<void(size_t sprite, int64_t pack, int64_t id)>;

    // `frames` as the pack index lists them: {"id", "tf", "p"}.
    void add(engine::Cell cell, size_t sprite, int64_t pack, const engine::Json& frames);
    // True when this call was a 10 Hz step.
    bool advance(double dt, int64_t clock_ms, engine::Cell player, const Apply& apply);
    // The frame a clock time shows.
    static size_t frame_at(const Entry& e, int64_t clock_ms);
    const std::map<std::pair<int, int>, std::vector<Entry>>& chunks() const { return chunks_; }

private:
    std::map<std::pair<int, int>, std::vector<Entry>> chunks_;
    double acc_ = 0;
};

}  // namespace tavri
