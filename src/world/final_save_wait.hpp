#pragma once
// Waiting, frame by frame, for the server's word on a final save.
#include <functional>

#include "engine/core/node.hpp"
#include "net/online_session.hpp"

namespace tavri {

// A child of the screen that ends as soon as the save's fate is known (stored, not stored,
// or lost with its line), or when `limit` seconds of frames pass without a word (then
// still `waiting`). It runs `done` with that fate once and frees itself; freed with its
// screen, it never runs it.
class FinalSaveWait : public engine::Node {
public:
    FinalSaveWait(double limit, std::function<OnlineSession::FinalSave()> fate, std::function<void(OnlineSession::FinalSave)> done);
    void process(double dt) override;
    double waited() const { return waited_; }

private:
    void finish(OnlineSession::FinalSave fate);

    double limit_, waited_ = 0;
    std::function<OnlineSession::FinalSave()> fate_;
    std::function<void(OnlineSession::FinalSave)> done_;
};

}  // namespace tavri
