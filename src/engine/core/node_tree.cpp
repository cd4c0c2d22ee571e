#include "engine/core/node_tree.hpp"

#include <algorithm>

#include "engine/core/timer.hpp"
#include "engine/core/tween.hpp"

namespace engine {

namespace {

// Deferred calls that queue more deferred calls run in later passes of the same frame end;
// past this many passes the rest waits for the next frame, so a call that always re-queues
// itself cannot hang the loop.
constexpr int kDeferredPasses = 8;

void collect(Node* n, std::vector<NodeRef>& out) {
    out.emplace_back(n);
    for (const auto& c : n->children()) collect(c.get(), out);
}

size_t count(const Node* n) {
    size_t k = 1;
    for (const auto& c : n->children()) k += count(c.get());
    return k;
}

}  // namespace

NodeTree::NodeTree() : root_(std::make_unique<Node>("root")) {
    root_->propagate_enter(this);
    root_->propagate_ready();
}

NodeTree::~NodeTree() {
    tweens_.clear();
    pending_scene_.reset();
    root_->propagate_exit();
    root_.reset();
}

SceneError NodeTree::change_scene(std::string_view name) {
    if (!scenes_.has(name)) return SceneError::unknown_scene;
    auto scene = scenes_.instantiate(name);
    if (!scene) return SceneError::cannot_create;
    return change_scene_to(std::move(scene));
}

SceneError NodeTree::change_scene_to(std::unique_ptr<Node> scene) {
    if (!scene) return SceneError::cannot_create;
    pending_scene_ = std::move(scene);
    return SceneError::ok;
}

void NodeTree::process_frame(double dt) {
    if (!(dt >= 0)) dt = 0;
    ++frames_;
    process_time_ += dt;

    // Tweens started during this pass run from the next frame on.
    const size_t n = tweens_.size();
    for (size_t i = 0; i < n && i < tweens_.size(); ++i) {
        std::shared_ptr<Tween> t = tweens_[i];
        if (t) t->step(dt);
    }
    std::erase_if(tweens_, [](const std::shared_ptr<Tween>& t) { return !t || !t->is_running(); });

    // Walk a snapshot: process() may add, move, detach or free nodes. Nodes added this
    // frame process from the next one.
    walk_.clear();
    collect(root_.get(), walk_);
    for (const NodeRef& r : walk_) {
        Node* node = r.get();
        if (!node || node->tree_ != this || !node->processing_ || node->queued_free_) continue;
        node->process(dt);
    }
    walk_.clear();
    end_of_frame();
}

void NodeTree::end_of_frame() {
    run_deferred();
    free_queued();
    switch_scene();
    // A scene's own setup may have queued work or frees; they happen before it draws.
    run_deferred();
    free_queued();
}

void NodeTree::call_deferred(std::function<void()> fn) {
    if (fn) deferred_.push_back({false, NodeRef(), std::move(fn)});
}

void NodeTree::call_deferred(Node& owner, std::function<void()> fn) {
    if (fn) deferred_.push_back({true, NodeRef(&owner), std::move(fn)});
}

void NodeTree::run_deferred() {
    for (int pass = 0; pass < kDeferredPasses && !deferred_.empty(); ++pass) {
        std::vector<Deferred> batch = std::move(deferred_);
        deferred_.clear();
        for (auto& d : batch) {
            if (d.owned && !d.owner) continue;
            d.fn();
        }
    }
}

void NodeTree::queue_delete(Node* n) { free_queue_.emplace_back(n); }

void NodeTree::free_queued() {
    while (!free_queue_.empty()) {
        std::vector<NodeRef> batch = std::move(free_queue_);
        free_queue_.clear();
        for (auto& r : batch) {
            Node* n = r.get();
            if (!n || !n->queued_free_) continue;  // gone already, with a freed ancestor
            if (Node* p = n->parent()) {
                auto owned = p->remove_child(n);
                owned.reset();
            }
        }
    }
}

void NodeTree::switch_scene() {
    if (!pending_scene_) return;
    std::unique_ptr<Node> next = std::move(pending_scene_);
    if (Node* old = current_.get()) {
        if (Node* p = old->parent()) p->remove_child(old).reset();
    }
    Node* added = root_->add_child(std::move(next));
    current_ = NodeRef(added);
    if (added) scene_changed.emit(added);
}

Timer* NodeTree::after(double seconds, Node& owner, std::function<void()> fn) {
    auto t = std::make_unique<Timer>(seconds, true, "after");
    t->set_free_on_timeout(true);
    t->timeout.connect(std::move(fn));
    t->start();
    return owner.add_child(std::move(t));
}

std::shared_ptr<Tween> NodeTree::create_tween(Node& bound) {
    auto t = std::make_shared<Tween>(bound);
    tweens_.push_back(t);
    return t;
}

void NodeTree::quit(int status) {
    if (quit_requested_) return;
    quit_requested_ = true;
    exit_status_ = status;
    quit_asked.emit();
}

void NodeTree::hold_quit(Node& holder) {
    if (std::find(quit_holds_.begin(), quit_holds_.end(), NodeRef(&holder)) == quit_holds_.end())
        quit_holds_.emplace_back(&holder);
}

void NodeTree::release_quit(Node& holder) {
    const NodeRef ref(&holder);
    std::erase_if(quit_holds_, [&](const NodeRef& r) { return !r.valid() || r == ref; });
}

bool NodeTree::quit_held() {
    std::erase_if(quit_holds_, [](const NodeRef& r) { return !r.valid(); });
    return !quit_holds_.empty();
}

size_t NodeTree::node_count() const { return count(root_.get()); }

}  // namespace engine
