#pragma once
// The client without its window: the scene tree with every scene registered, the one
// interface root that scenes show their widgets in, and what each frame does around the
// tree (services, interface time, drawing). The program puts a window and the platform's
// events around it; the screenshot tool, the tests and the start-up benchmark drive it on
// an offscreen canvas.
#include <memory>

#include "engine/core/node_tree.hpp"
#include "engine/ui/gui_root.hpp"

namespace engine {
class Canvas;
}

namespace tavri {

class Net;
class OnlineSession;

class ClientShell {
public:
    explicit ClientShell(engine::Vec2 screen_size);
    ~ClientShell();
    ClientShell(const ClientShell&) = delete;
    ClientShell& operator=(const ClientShell&) = delete;

    engine::NodeTree& tree() { return *tree_; }
    // The client's session on the dedicated server, handed to the scenes.
    OnlineSession& session();
    engine::GuiRoot& gui() { return *gui_; }

    // Shows the loading screen (the program's first scene).
    void start();
    // Before the tree's frame: the network, sounds and the interface's time.
    void before_frame(double dt);
    // One whole frame without a platform loop: before_frame, the tree, drawing.
    void frame(double dt, engine::Canvas* canvas);
    void draw(engine::Canvas& canvas);
    // Ends the scenes now, while the network still runs, so that what a scene sends on its
    // way out (the world's last save) can still leave; the tree is gone afterwards.
    void close();

private:
    Net& line_;
    std::unique_ptr<engine::GuiRoot> gui_;     // outlives the scenes that show in it
    std::unique_ptr<engine::NodeTree> tree_;
};

}  // namespace tavri
