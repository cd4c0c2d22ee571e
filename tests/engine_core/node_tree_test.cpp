/*
 * Checks how nodes enter, process, leave and are freed, together with deferred calls, scene
 * switches, inherited drawing state and weak references to nodes. The ordering tests share one
 * journal of strings among Probe nodes, clear it after set-up, run a frame by hand with
 * process_frame and compare the whole journal, so an extra event fails as surely as a missing one.
 * Probes write to the journal even from their destructors, so it is declared before the tree and
 * outlives it. The Node and NodeRef tests at the end need no tree.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/node_tree.hpp"

namespace {

using engine::Node;
using engine::NodeRef;
using engine::NodeTree;

// Records its life in a shared journal.
struct Probe : Node {
    // Keeps only a reference to the journal, so the journal must outlive the probe.
    Probe(std::string n, std::vector<std::string>& log) : Node(std::move(n)), log_(log) {}
    // This body runs before the Node base destroys the children, so a parent destroyed with its
    // subtree logs its "free" ahead of theirs.
    ~Probe() override { log_.push_back("free " + name()); }
    void process(double) override {
        // Logged before the callback runs, so whatever the callback causes appears after this
        // line.
        log_.push_back("process " + name());
        if (on_process) on_process(*this);
    }
    void on_enter_tree() override { log_.push_back("enter " + name()); }
    void on_exit_tree() override { log_.push_back("exit " + name()); }
    void on_ready() override { log_.push_back("ready " + name()); }
    std::function<void(Probe&)> on_process;
    std::vector<std::string>& log_;
};

TEST(NodeTree, EnterReadyAndExitRunInTreeOrder) {
    std::vector<std::string> log;
    NodeTree tree;
    auto a = std::make_unique<Probe>("a", log);
    // The parent is not in a tree yet, so b's enter and ready wait until the whole subtree is
    // added.
    a->make_child<Probe>("b", log);
    Node* a_raw = tree.root().add_child(std::move(a));
    // Enter goes from parent to child, ready from child to parent: when a's on_ready runs, b is
    // already ready.
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "enter b", "ready b", "ready a"}));
    log.clear();
    // Removal hands ownership back instead of destroying the node, which is why the same node can
    // be added again below.
    auto back = tree.root().remove_child(a_raw);
    EXPECT_EQ(log, (std::vector<std::string>{"exit b", "exit a"}));
    EXPECT_FALSE(back->is_inside_tree());
    log.clear();
    tree.root().add_child(std::move(back));
    // Ready runs only once per node.
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "enter b"}));
}

TEST(NodeTree, QueuedFreeWaitsForTheEndOfTheFrame) {
    std::vector<std::string> log;
    NodeTree tree;
    auto* a = tree.root().make_child<Probe>("a", log);
    auto* b = tree.root().make_child<Probe>("b", log);
    auto* c = tree.root().make_child<Probe>("c", log);
    // After the frame a and b are dangling pointers, so their fate is asked through references
    // taken while they are alive.
    NodeRef ra(a), rb(b), rc(c);
    // a queues b and itself while processing: nothing is freed before the frame ends, and
    // b, queued now, no longer processes.
    a->on_process = [&](Probe& self) {
        // b is queued before a, which is why b's exit and free come first in the journal.
        b->queue_free();
        self.queue_free();
        EXPECT_TRUE(rb.valid());
        EXPECT_TRUE(self.is_queued_for_deletion());
    };
    log.clear();
    tree.process_frame(0.016);
    EXPECT_FALSE(ra.valid());
    EXPECT_FALSE(rb.valid());
    EXPECT_TRUE(rc.valid());
    // Frees happen after every process(), in the order they were asked for.
    EXPECT_EQ(log, (std::vector<std::string>{"process a", "process c", "exit b", "free b", "exit a", "free a"}));
}

TEST(NodeTree, ProcessSurvivesNodesRemovedOrAddedMidFrame) {
    std::vector<std::string> log;
    NodeTree tree;
    auto* a = tree.root().make_child<Probe>("a", log);
    auto* b = tree.root().make_child<Probe>("b", log);
    b->make_child<Probe>("b1", log);
    a->on_process = [&](Probe&) {
        // b and b1 are still ahead in the current walk, so the walk must notice that they are gone
        // instead of calling into freed memory.
        tree.root().remove_child(b).reset();  // destroyed right now, mid-walk
        tree.root().make_child<Probe>("new", log);
        a->on_process = nullptr;
    };
    log.clear();
    tree.process_frame(0.016);
    // Exit runs child first, but the frees run parent first because b's destructor body finishes
    // before its children are destroyed. The node added mid-walk enters and becomes ready at once,
    // yet is not processed until the next frame.
    EXPECT_EQ(log, (std::vector<std::string>{"process a", "exit b1", "exit b", "free b", "free b1", "enter new",
                                             "ready new"}));
    log.clear();
    tree.process_frame(0.016);
    EXPECT_EQ(log, (std::vector<std::string>{"process a", "process new"}));
}

TEST(NodeTree, ProcessingSwitchedOffSkipsOnlyThatNode) {
    std::vector<std::string> log;
    NodeTree tree;
    auto* a = tree.root().make_child<Probe>("a", log);
    a->make_child<Probe>("a1", log);
    // Only a's own process() is switched off; the walk still goes down to a1.
    a->set_process(false);
    log.clear();
    tree.process_frame(0.1);
    EXPECT_EQ(log, std::vector<std::string>{"process a1"});
}

TEST(NodeTree, FreeingAParentAndItsChildInOneFrameFreesEachOnce) {
    std::vector<std::string> log;
    NodeTree tree;
    auto* p = tree.root().make_child<Probe>("p", log);
    auto* c = p->make_child<Probe>("c", log);
    // The child is asked for first, so it leaves and is freed by itself before the parent. Had the
    // whole subtree gone in one piece, the journal would read exit c, exit p, free p, free c.
    c->queue_free();
    p->queue_free();
    // Asking twice must not free twice.
    p->queue_free();
    tree.root().queue_free();  // the root stays
    log.clear();
    tree.process_frame(0);
    // Queued nodes no longer process; the child's own entry finds it already freed.
    EXPECT_EQ(log, (std::vector<std::string>{"exit c", "free c", "exit p", "free p"}));
    // The one node left is the root, whose own queue_free had no effect.
    EXPECT_EQ(tree.node_count(), 1u);
}

TEST(NodeTree, DeferredCallsRunAtFrameEndAndSkipFreedOwners) {
    std::vector<std::string> log;
    NodeTree tree;
    auto* a = tree.root().make_child<Probe>("a", log);
    auto* gone = tree.root().make_child<Probe>("gone", log);
    // This form ties the call to an owner node, and the call is dropped if the owner is freed
    // before the frame ends; the form without an owner always stays queued.
    tree.call_deferred(*a, [&] { log.push_back("deferred a"); });
    tree.call_deferred(*gone, [&] { log.push_back("deferred gone"); });
    tree.call_deferred([&] {
        log.push_back("deferred free");
        // Queued while deferred calls are already running, and still run within the same frame.
        tree.call_deferred([&] { log.push_back("chained"); });
    });
    // Destroys the owner after its call was queued, so "deferred gone" must not appear.
    tree.root().remove_child(gone).reset();
    log.clear();
    tree.process_frame(0);
    EXPECT_EQ(log, (std::vector<std::string>{"process a", "deferred a", "deferred free", "chained"}));
}

TEST(NodeTree, RequeueingDeferredCallDoesNotHangTheFrame) {
    NodeTree tree;
    int runs = 0;
    // Each run queues the next, so draining the queue until it is empty would never finish. The
    // test leaves open how many runs one frame allows and asks only that the frame returns.
    std::function<void()> again = [&] {
        ++runs;
        tree.call_deferred(again);
    };
    tree.call_deferred(again);
    tree.process_frame(0);
    EXPECT_GT(runs, 0);
    int after_first = runs;
    tree.process_frame(0);
    // The call left over from the first frame must carry on in the second, not be thrown away.
    EXPECT_GT(runs, after_first);
}

TEST(NodeTree, SceneSwitchHappensAtFrameEndAndReportsErrors) {
    std::vector<std::string> log;
    NodeTree tree;
    tree.scenes().add("title", [&] { return std::make_unique<Probe>("title", log); });
    tree.scenes().add("world", [&] { return std::make_unique<Probe>("world", log); });
    // A factory may fail by returning null or by throwing; both are reported as cannot_create by
    // change_scene itself, without waiting for the frame to end.
    tree.scenes().add("broken", [] { return std::unique_ptr<Node>(); });
    tree.scenes().add("throws", []() -> std::unique_ptr<Node> { throw std::runtime_error("bad"); });

    EXPECT_EQ(tree.change_scene("nowhere"), engine::SceneError::unknown_scene);
    EXPECT_EQ(tree.change_scene("broken"), engine::SceneError::cannot_create);
    {
        engine::LogCapture quiet;
        EXPECT_EQ(tree.change_scene("throws"), engine::SceneError::cannot_create);
        // The exception does not reach the caller, so the log line naming the scene is what tells
        // of it.
        EXPECT_TRUE(quiet.contains("throws", engine::LogLevel::Error));
    }
    EXPECT_EQ(tree.change_scene("title"), engine::SceneError::ok);
    // The request is accepted, but the scene is not in place until the frame ends.
    EXPECT_EQ(tree.current_scene(), nullptr);
    tree.process_frame(0);
    ASSERT_NE(tree.current_scene(), nullptr);
    EXPECT_EQ(tree.current_scene()->name(), "title");

    // The old scene keeps running to the end of the frame that asked for the switch.
    Node* seen = nullptr;
    tree.scene_changed.connect([&](Node* s) { seen = s; });
    // The cast holds because the "title" factory makes a Probe.
    static_cast<Probe*>(tree.current_scene())->on_process = [&](Probe&) {
        EXPECT_EQ(tree.change_scene("world"), engine::SceneError::ok);
    };
    log.clear();
    tree.process_frame(0);
    // The old scene is processed, leaves and is freed before the new one enters, so the two are
    // never in the tree together.
    EXPECT_EQ(log, (std::vector<std::string>{"process title", "exit title", "free title", "enter world",
                                             "ready world"}));
    EXPECT_EQ(seen, tree.current_scene());
    EXPECT_EQ(tree.current_scene()->name(), "world");
}

TEST(NodeTree, RootMetadataLivesAcrossScenes) {
    NodeTree tree;
    tree.scenes().add("a", [] { return std::make_unique<Node>("a"); });
    tree.root().set_meta("current_char", engine::Json{{"name", "Sari"}, {"level", 3}});
    tree.change_scene("a");
    tree.process_frame(0);
    // Asking for the name already showing replaces that scene with a new one; the metadata
    // survives because it sits on the root, not on the scene.
    tree.change_scene("a");
    tree.process_frame(0);
    EXPECT_EQ(tree.root().get_meta("current_char")["name"], "Sari");
    // A missing key reads as JSON null rather than failing.
    EXPECT_TRUE(tree.root().get_meta("missing").is_null());
    tree.root().remove_meta("current_char");
    EXPECT_FALSE(tree.root().has_meta("current_char"));
}

TEST(Node, DrawingStateCombinesWithAncestors) {
    Node root("r");
    root.set_position({10, 20});
    root.set_scale({2, 2});
    root.set_modulate({1, 0.5f, 1, 0.5f});
    root.set_draw_layer(10);
    Node* child = root.make_child<Node>("c");
    child->set_position({5, 5});
    child->set_modulate({0.5f, 1, 1, 1});
    // The parent's scale applies to the child's offset: 10 + 2 * 5 = 20 and 20 + 2 * 5 = 30.
    EXPECT_EQ(child->global_position(), (engine::Vec2{20, 30}));
    EXPECT_EQ(child->global_scale(), (engine::Vec2{2, 2}));
    // Colours multiply channel by channel; the factors are 1 and 0.5, so the products are exact
    // and can be compared with ==.
    EXPECT_EQ(child->modulate_in_tree(), (engine::Color{0.5f, 0.5f, 1, 0.5f}));
    // With no layer of its own the child takes its parent's; once set, its own 60 replaces the 10
    // instead of adding to it.
    EXPECT_EQ(child->draw_layer(), 10);
    child->set_draw_layer(60);
    EXPECT_EQ(child->draw_layer(), 60);
    child->set_global_position({0, 0});
    // The setter solves for the local position: (0 - 10) / 2 = -5 and (0 - 20) / 2 = -10.
    EXPECT_EQ(child->position(), (engine::Vec2{-5, -10}));
    root.hide();
    // Hiding the parent leaves the child's own flag alone, so only the in-tree answer changes.
    EXPECT_TRUE(child->visible());
    EXPECT_FALSE(child->is_visible_in_tree());
}

TEST(Node, ChildOrderAndLookup) {
    Node root("r");
    Node* a = root.make_child<Node>("a");
    Node* b = root.make_child<Node>("b");
    Node* deep = b->make_child<Node>("deep");
    root.move_child(b, 0);
    EXPECT_EQ(root.child(0), b);
    EXPECT_EQ(root.child(1), a);
    EXPECT_EQ(root.child(9), nullptr);
    // Without the second argument only direct children are searched, and "deep" lies below b.
    EXPECT_EQ(root.find_child("deep"), nullptr);
    EXPECT_EQ(root.find_child("deep", true), deep);
    EXPECT_TRUE(root.is_ancestor_of(deep));
    EXPECT_FALSE(deep->is_ancestor_of(&root));
    Node stranger("s");
    // A node that is not a child gives null and is left alone; this one lives on the stack, so
    // taking ownership of it would be fatal.
    EXPECT_EQ(root.remove_child(&stranger), nullptr);
}

TEST(NodeRef, TellsWhetherTheNodeStillExists) {
    NodeRef empty;
    EXPECT_FALSE(empty.valid());
    EXPECT_EQ(empty.get(), nullptr);
    auto n = std::make_unique<Node>("n");
    NodeRef r(n.get());
    EXPECT_EQ(r.get(), n.get());
    n.reset();
    EXPECT_FALSE(r.valid());
    EXPECT_EQ(r.as<Node>(), nullptr);
}

TEST(NodeRef, ChildSeesItsParentAsGoneWhileBeingDestroyed) {
    // A child's destructor that asks after its parent must not find a half-destroyed one.
    struct Child : Node {
        NodeRef parent_ref;
        bool parent_valid_in_dtor = true;
        bool* out = nullptr;
        // The answer goes out through a pointer because the child no longer exists when the test
        // looks; out must therefore be set before the parent is destroyed.
        ~Child() override { *out = parent_ref.valid(); }
    };
    // Starts as true, so a false at the end shows that the child's destructor ran and found its
    // parent gone.
    bool seen = true;
    auto p = std::make_unique<Node>("p");
    auto* c = p->make_child<Child>();
    c->parent_ref = NodeRef(p.get());
    c->out = &seen;
    // Destroying the parent destroys its child, so references to the parent must turn invalid
    // before the children are freed.
    p.reset();
    EXPECT_FALSE(seen);
}

}  // namespace
