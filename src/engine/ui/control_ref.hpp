#pragma once
// A weak handle to a control: answers "does this control still exist?" without owning it,
// for code that keeps a widget it placed in a tree it does not own.
#include <memory>

#include "engine/ui/control.hpp"

namespace engine {

template <class T>
class ControlRef {
public:
    ControlRef() = default;
    ControlRef(T* c) : c_(c), life_(c ? c->life() : std::weak_ptr<int>()) {}
    // nullptr once the control is gone.
    T* get() const { return c_ && !life_.expired() ? c_ : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    T* c_ = nullptr;
    std::weak_ptr<int> life_;
};

}  // namespace engine
