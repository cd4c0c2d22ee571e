#pragma once
// A scene whose face is a widget layer. Scenes live in the node tree, widgets in the one
// GuiRoot of the program; a GuiScene bridges the two: while the scene is inside the tree its
// layer fills the interface, and it leaves with the scene. Without a GuiRoot (the dedicated
// server) the layer is built but never shown.
#include <memory>
#include <string>

#include "engine/core/node.hpp"
#include "engine/ui/control.hpp"

namespace engine {
class GuiRoot;
}

namespace tavri {

class GuiScene : public engine::Node {
public:
    explicit GuiScene(std::string name);
    ~GuiScene() override;

    // The program's interface; null on the server. Set once by the program (or a test).
    static void set_gui(engine::GuiRoot* gui);
    static engine::GuiRoot* gui();

    // The full-screen layer this scene fills.
    engine::Control& layer() { return *layer_; }
    const engine::Control& layer() const { return *layer_; }
    bool mounted() const { return mounted_; }

protected:
    void on_enter_tree() override;
    void on_exit_tree() override;

private:
    std::unique_ptr<engine::Control> owned_;  // held while not shown
    engine::Control* layer_ = nullptr;
    engine::GuiRoot* host_ = nullptr;
    bool mounted_ = false;
};

}  // namespace tavri
