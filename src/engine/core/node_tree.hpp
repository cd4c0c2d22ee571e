#pragma once
// The running scene tree: it owns the root node (whose metadata holds what lives across
// scenes), the current scene under it, and the work of one frame: tweens, every node's
// process(dt), then at the end of the frame the deferred calls, the queued frees and a
// pending scene switch. It also carries the quit request that the main loop reads.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/core/node_ref.hpp"
#include "engine/core/scene_registry.hpp"
#include "engine/core/signal.hpp"

namespace engine {

class Timer;
class Tween;

// Result of asking for a scene switch; the game shows the number when a switch fails.
enum class SceneError : int { ok = 0, unknown_scene = 1, cannot_create = 2 };

class NodeTree {
public:
    NodeTree();
    ~NodeTree();
    NodeTree(const NodeTree&) = delete;
    NodeTree& operator=(const NodeTree&) = delete;

    Node& root() { return *root_; }
    bool is_root(const Node* n) const { return n == root_.get(); }

    SceneRegistry& scenes() { return scenes_; }
    // nullptr before the first scene and after the current one was freed.
    Node* current_scene() const { return current_.get(); }
    // The scene is made now (so a failure is known at once) and swapped in at the end of
    // the frame; a later request in the same frame replaces an earlier one.
    SceneError change_scene(std::string_view name);
    SceneError change_scene_to(std::unique_ptr<Node> scene);
    // Emitted after a switch, with the new scene.
    Signal<Node*> scene_changed;

    // One frame: tweens, then process(dt) of every processing node in tree order, then the
    // end-of-frame work.
    void process_frame(double dt);
    // Runs at the end of the current frame (or the next one, when called at its end).
    void call_deferred(std::function<void()> fn);
    // Skipped when `owner` is gone by then.
    void call_deferred(Node& owner, std::function<void()> fn);

    // A one-shot timer as a child of `owner`: it never fires once the owner is freed, and
    // freeing the returned timer cancels it.
    Timer* after(double seconds, Node& owner, std::function<void()> fn);
    // A tween that runs while `bound` exists; keep the pointer to stop or inspect it.
    std::shared_ptr<Tween> create_tween(Node& bound);

    // Asks the main loop to stop after this frame with the given status; the first ask
    // emits quit_asked.
    void quit(int status = 0);
    bool quit_requested() const { return quit_requested_; }
    int exit_status() const { return exit_status_; }
    Signal<> quit_asked;
    // Work that must end before the program does (a save on its way to a server) holds the
    // quit: the main loop runs frames on until every holder has let go or is gone.
    void hold_quit(Node& holder);
    void release_quit(Node& holder);
    bool quit_held();

    uint64_t frames() const { return frames_; }
    // Sum of the frame deltas seen so far.
    double process_time() const { return process_time_; }
    size_t node_count() const;

private:
    friend class Node;
    void queue_delete(Node* n);
    void end_of_frame();
    void run_deferred();
    void free_queued();
    void switch_scene();

    std::unique_ptr<Node> root_;
    NodeRef current_;
    std::unique_ptr<Node> pending_scene_;
    SceneRegistry scenes_;
    struct Deferred {
        bool owned = false;
        NodeRef owner;
        std::function<void()> fn;
    };
    std::vector<Deferred> deferred_;
    std::vector<NodeRef> free_queue_;
    std::vector<std::shared_ptr<Tween>> tweens_;
    std::vector<NodeRef> walk_;
    bool quit_requested_ = false;
    std::vector<NodeRef> quit_holds_;
    int exit_status_ = 0;
    uint64_t frames_ = 0;
    double process_time_ = 0;
};

}  // namespace engine
