#pragma once
// A node of the scene tree. A node owns its children, knows whether it is inside a running
// tree (enter/exit notifications), can take part in the per-frame update, carries the
// drawing state the renderer reads (visibility, position, scale, modulate, draw layer) and
// free-form metadata. Nodes are freed at the end of a frame with queue_free(), so code
// running this frame can still touch them; NodeRef tells later code whether one still exists.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/connection_owner.hpp"
#include "engine/core/json.hpp"
#include "engine/core/node_ref.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/vec2.hpp"

namespace engine {

class NodeTree;

class Node : public ConnectionOwner {
public:
    explicit Node(std::string name = {});
    ~Node() override;

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }

    // --- hierarchy ---
    Node* parent() const { return parent_; }
    // Takes ownership; the child enters the tree now if this node is inside one.
    Node* add_child(std::unique_ptr<Node> child);
    // The same, handing back the child as its own type.
    template <class T>
        requires(!std::is_same_v<T, Node> && std::is_base_of_v<Node, T>)
    T* add_child(std::unique_ptr<T> child) {
        T* raw = child.get();
        add_child(std::unique_ptr<Node>(std::move(child)));
        return raw;
    }
    template <class T, class... A>
    T* make_child(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        add_child(std::move(c));
        return raw;
    }
    // Detaches a child (it exits the tree first) and hands it back; nullptr if not a child.
    std::unique_ptr<Node> remove_child(Node* child);
    // Moves a child to a new place among its siblings (later children draw on top).
    void move_child(Node* child, size_t index);
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    size_t child_count() const { return children_.size(); }
    Node* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    // First child with that name (depth-first when recursive); nullptr when none.
    Node* find_child(std::string_view name, bool recursive = false) const;
    template <class T>
    T* find_child_as(std::string_view name, bool recursive = false) const {
        return dynamic_cast<T*>(find_child(name, recursive));
    }
    bool is_ancestor_of(const Node* other) const;

    // --- tree membership ---
    bool is_inside_tree() const { return tree_ != nullptr; }
    NodeTree* tree() const { return tree_; }
    NodeRef ref() { return NodeRef(this); }

    // Frees this node (and its children) at the end of the frame. The root cannot be freed.
    void queue_free();
    bool is_queued_for_deletion() const { return queued_free_; }

    // --- per-frame update ---
    void set_process(bool on) { processing_ = on; }
    bool is_processing() const { return processing_; }
    // Called once per frame while inside the tree, processing is on and not queued for freeing.
    virtual void process(double dt) {}

    // --- drawing state ---
    bool visible() const { return visible_; }
    void set_visible(bool v) { visible_ = v; }
    void show() { visible_ = true; }
    void hide() { visible_ = false; }
    // False when this node or an ancestor is hidden.
    bool is_visible_in_tree() const;

    Vec2 position() const { return position_; }
    void set_position(Vec2 p) { position_ = p; }
    Vec2 scale() const { return scale_; }
    void set_scale(Vec2 s) { scale_ = s; }
    // Position and scale after every ancestor's.
    Vec2 global_position() const;
    Vec2 global_scale() const;
    void set_global_position(Vec2 p);

    Color modulate() const { return modulate_; }
    void set_modulate(Color c) { modulate_ = c; }
    // Product of this node's and every ancestor's modulate.
    Color modulate_in_tree() const;

    // A node with its own draw layer starts a layer (higher draws on top); others draw in
    // their nearest ancestor's layer, 0 by default.
    void set_draw_layer(int layer) {
        layer_ = layer;
        has_layer_ = true;
    }
    void clear_draw_layer() { has_layer_ = false; }
    bool has_draw_layer() const { return has_layer_; }
    int draw_layer() const;

    // --- metadata ---
    void set_meta(std::string_view key, Json value);
    bool has_meta(std::string_view key) const;
    // Null when absent.
    const Json& get_meta(std::string_view key) const;
    void remove_meta(std::string_view key);

    Signal<> tree_entered;
    // Emitted before the node leaves the tree (children have already left).
    Signal<> tree_exiting;

protected:
    // Hooks for subclasses. Enter runs parent first; exit runs children first;
    // ready runs once, children first, after the first enter.
    virtual void on_enter_tree() {}
    virtual void on_exit_tree() {}
    virtual void on_ready() {}

private:
    friend class NodeTree;
    friend class NodeRef;
    void propagate_enter(NodeTree* tree);
    void propagate_ready();
    void propagate_exit();
    // The children as they are now, held by references that notice when one is freed, so
    // handlers run along the way may add, move or free nodes.
    std::vector<NodeRef> child_refs() const;

    std::string name_;
    Node* parent_ = nullptr;
    NodeTree* tree_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
    bool queued_free_ = false;
    bool processing_ = true;
    bool ready_done_ = false;
    bool visible_ = true;
    bool has_layer_ = false;
    int layer_ = 0;
    Vec2 position_{};
    Vec2 scale_{1, 1};
    Color modulate_{};
    Json meta_;
};

}  // namespace engine
