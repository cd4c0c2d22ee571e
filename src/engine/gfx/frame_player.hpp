#pragma once
#include <vector>

#include "engine/gfx/texture.hpp"

namespace engine {

// Plays a sequence of pictures at a fixed rate (spell and hit effects), once or looping.
class FramePlayer {
public:
    FramePlayer() = default;
    FramePlayer(std::vector<TextureRef> frames, float fps, bool loop = false)
        : frames_(std::move(frames)), fps_(fps), loop_(loop) {}
    void update(double dt);
    void restart() { time_ = 0; }
    int frame_index() const;
    // nullptr once a one-shot sequence has ended.
    TextureRef current() const;
    bool finished() const;
    size_t frame_count() const { return frames_.size(); }

private:
    std::vector<TextureRef> frames_;
    float fps_ = 10.f;
    bool loop_ = false;
    double time_ = 0;
};

}  // namespace engine
