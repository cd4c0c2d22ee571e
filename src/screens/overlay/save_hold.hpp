#pragma once
// The character's saves held back while a request that changes its bag or gold is on its
// way to the server: the save goes out first, at once, and every save made meanwhile is
// only marked pending until the answer, then sent at once. `DroppedReply` ends a hold
// whose answer never comes (the connection was lost and the waiting request dropped, or
// the screen that asked is gone): put one into the reply callback; when the callback is
// destroyed without having run, its action runs.
#include <functional>
#include <memory>

namespace tavri {

class Inventory;
class ServerRequests;

class SaveHold {
public:
    static void begin(Inventory& inv, ServerRequests& server);
    // `changed`: the bag or gold changed from the answer, so the save goes out in any case.
    static void end(Inventory& inv, ServerRequests& server, bool changed = false);
    // Ends the hold without asking the server for a turn (nothing of the screen is left).
    static void end_quietly(Inventory& inv);
};

class DroppedReply {
public:
    explicit DroppedReply(std::function<void()> dropped) : dropped_(std::move(dropped)) {}
    ~DroppedReply() {
        if (dropped_) dropped_();
    }
    DroppedReply(const DroppedReply&) = delete;
    DroppedReply& operator=(const DroppedReply&) = delete;
    // The answer came: nothing to do at the end.
    void answered() { dropped_ = nullptr; }

    static std::shared_ptr<DroppedReply> make(std::function<void()> dropped) {
        return std::make_shared<DroppedReply>(std::move(dropped));
    }

private:
    std::function<void()> dropped_;
};

}  // namespace tavri
