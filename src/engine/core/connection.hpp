#pragma once
// A weak handle to one signal connection: it can disconnect it and tell whether it is
// still connected, and it never keeps the signal or the handler alive.
#include <memory>

namespace engine {

namespace detail {
// Shared between a signal's slot and the handles that point at it.
struct SlotState {
    bool connected = true;
    virtual ~SlotState() = default;
};
}  // namespace detail

class Connection {
public:
    Connection() = default;
    explicit Connection(std::weak_ptr<detail::SlotState> slot) : slot_(std::move(slot)) {}

    // Safe to call on a dead or empty handle, and from inside the handler.
    void disconnect() {
        if (auto s = slot_.lock()) s->connected = false;
        slot_.reset();
    }
    bool connected() const {
        auto s = slot_.lock();
        return s && s->connected;
    }

private:
    std::weak_ptr<detail::SlotState> slot_;
};

}  // namespace engine
