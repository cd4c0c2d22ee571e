/*
 * Keeps the ownership tree of nodes and carries enter, ready and exit notifications through it.
 * Adding a child under a node that is inside a tree first runs enter over the whole new subtree,
 * parents first, and then ready, children first; removing one runs exit, children first, before
 * ownership goes back to the caller. Handlers may add, move or free nodes at any of these steps,
 * so the walks go over snapshots of NodeRef and check again after each call. Global position,
 * scale, modulate, visibility and layer are not cached but worked out from the parent chain on
 * each request.
 */
#include "engine/core/node.hpp"

#include <algorithm>

#include "engine/core/node_tree.hpp"

namespace engine {

Node::Node(std::string name) : name_(std::move(name)) {}

Node::~Node() {
    // Handles must see this node as gone before any child's destructor runs.
    life_.reset();
    disconnect_owned();
    while (!children_.empty()) children_.pop_back();
}

Node* Node::add_child(std::unique_ptr<Node> child) {
    if (!child) return nullptr;
    Node* raw = child.get();
    raw->parent_ = this;
    children_.push_back(std::move(child));
    if (tree_) {
        raw->propagate_enter(tree_);
        // The enter handlers may have moved the child elsewhere or taken it out of the tree, so it
        // gets ready only if it is still here and inside.
        if (raw->parent_ == this && raw->tree_) raw->propagate_ready();
    }
    return raw;
}

std::unique_ptr<Node> Node::remove_child(Node* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const std::unique_ptr<Node>& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    if (child->tree_) {
        NodeRef keep(child);
        child->propagate_exit();
        if (!keep) return nullptr;  // an exit handler freed it
        // The exit handlers may have moved things around.
        it = std::find_if(children_.begin(), children_.end(),
                          [child](const std::unique_ptr<Node>& c) { return c.get() == child; });
        if (it == children_.end()) return nullptr;
    }
    std::unique_ptr<Node> out = std::move(*it);
    children_.erase(it);
    out->parent_ = nullptr;
    return out;
}

// The index counts places after the child has been taken out: moving A to 1 in A, B, C gives B, A,
// C. An index past the end puts it last.
void Node::move_child(Node* child, size_t index) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const std::unique_ptr<Node>& c) { return c.get() == child; });
    if (it == children_.end()) return;
    std::unique_ptr<Node> held = std::move(*it);
    children_.erase(it);
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(held));
}

// Direct children are all checked before any subtree, so a direct match wins over a deeper one
// under an earlier sibling.
Node* Node::find_child(std::string_view name, bool recursive) const {
    for (const auto& c : children_)
        if (c->name_ == name) return c.get();
    if (recursive)
        for (const auto& c : children_)
            if (Node* n = c->find_child(name, true)) return n;
    return nullptr;
}

bool Node::is_ancestor_of(const Node* other) const {
    for (const Node* p = other ? other->parent_ : nullptr; p; p = p->parent_)
        if (p == this) return true;
    return false;
}

// Outside a tree only the flag is set; propagate_enter hands the node to the tree's delete queue
// once it enters one.
void Node::queue_free() {
    if (queued_free_) return;
    if (tree_ && tree_->is_root(this)) return;
    queued_free_ = true;
    if (tree_) tree_->queue_delete(this);
}

bool Node::is_visible_in_tree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

Vec2 Node::global_position() const {
    if (!parent_) return position_;
    // With the parent at x 10 and scale 2, a local x of 5 lands at 10 + 5 * 2 = 20.
    return parent_->global_position() + position_ * parent_->global_scale();
}

Vec2 Node::global_scale() const {
    if (!parent_) return scale_;
    return parent_->global_scale() * scale_;
}

void Node::set_global_position(Vec2 p) {
    if (!parent_) {
        position_ = p;
        return;
    }
    Vec2 ps = parent_->global_scale();
    Vec2 rel = p - parent_->global_position();
    // The inverse of global_position: (20 - 10) / 2 gives back 5. An axis with zero parent scale
    // cannot be inverted and gets 0.
    position_ = {ps.x != 0 ? rel.x / ps.x : 0.0f, ps.y != 0 ? rel.y / ps.y : 0.0f};
}

Color Node::modulate_in_tree() const {
    Color c = modulate_;
    for (const Node* p = parent_; p; p = p->parent_) c = c * p->modulate_;
    return c;
}

int Node::draw_layer() const {
    for (const Node* n = this; n; n = n->parent_)
        if (n->has_layer_) return n->layer_;
    return 0;
}

void Node::set_meta(std::string_view key, Json value) {
    if (!meta_.is_object()) meta_ = Json::object();
    meta_[std::string(key)] = std::move(value);
}

bool Node::has_meta(std::string_view key) const { return meta_.is_object() && meta_.contains(key); }

// The reference points into meta_, whose pairs live in a vector, so setting or removing a key may
// invalidate it. The shared static null gives an absent key something lasting to refer to.
const Json& Node::get_meta(std::string_view key) const {
    static const Json null_value;
    if (!meta_.is_object()) return null_value;
    auto it = meta_.find(key);
    return it == meta_.end() ? null_value : *it;
}

void Node::remove_meta(std::string_view key) {
    if (meta_.is_object()) meta_.erase(std::string(key));
}

std::vector<NodeRef> Node::child_refs() const {
    std::vector<NodeRef> kids;
    kids.reserve(children_.size());
    for (auto& c : children_) kids.emplace_back(c.get());
    return kids;
}

void Node::propagate_enter(NodeTree* tree) {
    NodeRef self(this);
    tree_ = tree;
    if (queued_free_) tree->queue_delete(this);
    on_enter_tree();
    // Stop if a handler freed this node or took it out of the tree; the children must not enter a
    // tree their parent has left.
    if (!self || tree_ != tree) return;
    tree_entered.emit();
    if (!self || tree_ != tree) return;
    // Children added by the handlers above have already entered.
    const std::vector<NodeRef> kids = child_refs();
    for (auto& k : kids) {
        Node* c = k.get();
        if (c && c->parent_ == this && !c->tree_) c->propagate_enter(tree);
        if (!self) return;
    }
}

void Node::propagate_ready() {
    NodeRef self(this);
    const std::vector<NodeRef> kids = child_refs();
    for (auto& k : kids) {
        Node* c = k.get();
        if (c && c->parent_ == this && c->tree_) c->propagate_ready();
        if (!self) return;
    }
    if (!ready_done_ && tree_) {
        // Set before the call, so leaving and entering again, even from within on_ready, does not
        // run it twice.
        ready_done_ = true;
        on_ready();
    }
}

void Node::propagate_exit() {
    NodeRef self(this);
    const std::vector<NodeRef> kids = child_refs();
    // Siblings leave last to first, the reverse of the order they entered in.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        Node* c = it->get();
        if (c && c->parent_ == this && c->tree_) c->propagate_exit();
        if (!self) return;
    }
    tree_exiting.emit();
    if (!self) return;
    on_exit_tree();
    if (!self) return;
    // Cleared last, so the exit handlers above can still reach the tree through tree().
    tree_ = nullptr;
}

}  // namespace engine
