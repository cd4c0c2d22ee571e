#pragma once
// Hands a widget made by a factory to its parent and keeps a pointer to it.
#include <memory>

#include "engine/ui/control.hpp"

namespace tavri {

template <class T>
T* add_child_control(engine::Control& parent, std::unique_ptr<T> child) {
    T* raw = child.get();
    parent.add_child(std::move(child));
    return raw;
}

}  // namespace tavri
