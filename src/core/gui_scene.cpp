/*
 * Hands a scene's widget layer back and forth between the scene and the GuiRoot as the scene
 * enters and leaves the tree. `owned_` holds the layer while unmounted and the root's top control
 * while mounted, so `layer_` stays valid throughout. `set_gui` must come before a scene enters the
 * tree, or its layer stays unmounted.
 */
#include "core/gui_scene.hpp"

#include "engine/ui/gui_root.hpp"

namespace tavri {

namespace {
engine::GuiRoot* g_gui = nullptr;
}

void GuiScene::set_gui(engine::GuiRoot* gui) { g_gui = gui; }
engine::GuiRoot* GuiScene::gui() { return g_gui; }

GuiScene::GuiScene(std::string name) : engine::Node(std::move(name)), owned_(std::make_unique<engine::Control>()) {
    layer_ = owned_.get();
    layer_->name = this->name();
    layer_->set_anchors_preset(engine::Control::Preset::full_rect);
    // The layer itself lets the pointer through to the game; its widgets take what they use.
    layer_->mouse_filter = engine::Control::MouseFilter::ignore;
}

GuiScene::~GuiScene() {
    // Without this the root would keep the layer of a destroyed scene.
    if (mounted_ && host_) host_->top().remove_child(layer_);
}

void GuiScene::on_enter_tree() {
    if (mounted_ || !g_gui || !owned_) return;
    host_ = g_gui;
    host_->top().add_child(std::move(owned_));
    mounted_ = true;
}

void GuiScene::on_exit_tree() {
    if (!mounted_) return;
    owned_ = host_->top().remove_child(layer_);
    mounted_ = false;
}

}  // namespace tavri
