/*
 * Asks for the save's fate each frame and finishes on an answer or at the limit; without a fate
 * function it counts as lost.
 */
#include "world/final_save_wait.hpp"

namespace tavri {

FinalSaveWait::FinalSaveWait(double limit, std::function<OnlineSession::FinalSave()> fate,
                             std::function<void(OnlineSession::FinalSave)> done)
    : Node("FinalSaveWait"), limit_(limit), fate_(std::move(fate)), done_(std::move(done)) {}

void FinalSaveWait::process(double dt) {
    if (!done_) return;
    waited_ += dt > 0 ? dt : 0;
    const OnlineSession::FinalSave fate = fate_ ? fate_() : OnlineSession::FinalSave::lost;
    if (fate != OnlineSession::FinalSave::waiting || waited_ >= limit_) finish(fate);
}

void FinalSaveWait::finish(OnlineSession::FinalSave fate) {
    auto done = std::move(done_);
    // An empty done_ makes process return at once if another frame comes before the node is freed.
    done_ = nullptr;
    queue_free();
    done(fate);
}

}  // namespace tavri
