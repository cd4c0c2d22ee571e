#pragma once
// A control kept for later updates (a reply, a timer, a widget placed in a tree its keeper
// does not own): it reads as null once the control is freed or queued for freeing with any
// of its ancestors, so a late caller never touches what a newer build released.
#include <memory>

#include "engine/ui/control.hpp"

namespace engine {

template <class T>
class ControlRef {
public:
    ControlRef() = default;
    ControlRef(T* c) : c_(c), life_(c ? c->life() : std::weak_ptr<int>()) {}  // NOLINT: implicit on purpose
    T* get() const {
        T* const kept = unfreed();
        for (const Control* c = kept; c; c = c->parent())
            if (c->queued_for_free()) return nullptr;
        return kept;
    }
    // The control until it is freed, queued or not: for cutting the ties it has to its keeper.
    T* unfreed() const { return c_ && !life_.expired() ? c_ : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    T* c_ = nullptr;
    std::weak_ptr<int> life_;
};

}  // namespace engine
