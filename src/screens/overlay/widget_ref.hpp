#pragma once
// A widget kept from a build for later updates (a reply, a timer): it reads as null once
// the widget is freed or queued for freeing with any of its ancestors, so a late reply
// never touches what a newer build released.
#include <memory>

#include "engine/ui/control.hpp"

namespace tavri {

template <class T>
class WidgetRef {
public:
    WidgetRef() = default;
    WidgetRef(T* w) : w_(w), life_(w ? w->life() : std::weak_ptr<int>()) {}  // NOLINT: implicit on purpose
    T* get() const {
        if (!w_ || life_.expired()) return nullptr;
        for (const engine::Control* c = w_; c; c = c->parent())
            if (c->queued_for_free()) return nullptr;
        return w_;
    }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    T* w_ = nullptr;
    std::weak_ptr<int> life_;
};

}  // namespace tavri
