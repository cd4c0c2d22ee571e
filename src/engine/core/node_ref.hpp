#pragma once
// A weak handle to a node: answers "does this node still exist?" without keeping it alive.
// Delayed work (timers, replies, deferred calls) holds one of these instead of a pointer.
#include <memory>

namespace engine {

class Node;

class NodeRef {
public:
    NodeRef() = default;
    NodeRef(Node* node);

    bool valid() const { return node_ && !life_.expired(); }
    explicit operator bool() const { return valid(); }
    // nullptr once the node is gone.
    Node* get() const { return valid() ? node_ : nullptr; }
    Node* operator->() const { return get(); }
    template <class T>
    T* as() const {
        return dynamic_cast<T*>(get());
    }
    bool operator==(const NodeRef& o) const { return get() == o.get(); }

private:
    Node* node_ = nullptr;
    std::weak_ptr<void> life_;
};

}  // namespace engine
