#include "world/final_save_wait.hpp"

namespace tavri {

FinalSaveWait::FinalSaveWait(double limit, std::function<Net::FinalSave()> fate,
                             std::function<void(Net::FinalSave)> done)
    : Node("FinalSaveWait"), limit_(limit), fate_(std::move(fate)), done_(std::move(done)) {}

void FinalSaveWait::process(double dt) {
    if (!done_) return;
    waited_ += dt > 0 ? dt : 0;
    const Net::FinalSave fate = fate_ ? fate_() : Net::FinalSave::lost;
    if (fate != Net::FinalSave::waiting || waited_ >= limit_) finish(fate);
}

void FinalSaveWait::finish(Net::FinalSave fate) {
    auto done = std::move(done_);
    done_ = nullptr;
    queue_free();
    done(fate);
}

}  // namespace tavri
