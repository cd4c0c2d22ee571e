/*
 * Turns elapsed time into a frame number, from which the current picture and the end are both
 * read.
 */
#include "engine/gfx/frame_player.hpp"

#include <cmath>

namespace engine {

void FramePlayer::update(double dt) {
    if (dt > 0) time_ += dt;
}

int FramePlayer::frame_index() const {
    if (frames_.empty() || fps_ <= 0) return 0;
    long n = long(std::floor(time_ * fps_));
    if (loop_) return int(n % long(frames_.size()));
    // One past the last frame marks the end: 4 frames at 10 fps give 4 at 0.45 s.
    return int(std::min<long>(n, long(frames_.size())));
}

TextureRef FramePlayer::current() const {
    if (frames_.empty() || finished()) return nullptr;
    return frames_[size_t(frame_index())];
}

bool FramePlayer::finished() const { return !loop_ && (frames_.empty() || size_t(frame_index()) >= frames_.size()); }

}  // namespace engine
