/*
 * Pairs the raw pointer with a weak watch on the node's life_.
 */
#include "engine/core/node_ref.hpp"

#include "engine/core/node.hpp"

namespace engine {

NodeRef::NodeRef(Node* node) : node_(node) {
    if (node) life_ = node->life_;
}

}  // namespace engine
