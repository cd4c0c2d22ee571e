/*
 * Ties the network service, the interface root and the scene tree together and steps them once per
 * frame. The constructor publishes the root through GuiScene before it registers the scenes and
 * installs the hooks; start() then puts in the loading scene. Within frame(), services and
 * interface time go first, the tree second, and drawing last, so the picture shows what the scenes
 * just changed.
 */
#include "screens/client_shell.hpp"

#include "core/gui_scene.hpp"
#include "core/inventory.hpp"
#include "core/loading_scene.hpp"
#include "core/sound.hpp"
#include "engine/gfx/canvas.hpp"
#include "activities/activity_set.hpp"
#include "screens/hud/hud_frame.hpp"
#include "activities/gathering_rules.hpp"
#include "net/net.hpp"
#include "screens/item_art_hooks.hpp"
#include "screens/scene_catalogue.hpp"

namespace tavri {

ClientShell::ClientShell(engine::Vec2 screen_size)
    : line_(net()), gui_(std::make_unique<engine::GuiRoot>(screen_size)), tree_(std::make_unique<engine::NodeTree>()) {
    GuiScene::set_gui(gui_.get());
    SceneCatalogue::register_all(tree_->scenes(), line_.session());
    // The core's icons and the bag's use action reach the rules above them through hooks.
    ItemArtHooks::install();
    GatheringRules::install_book_hook(Inventory::instance());
    ActivitySet::install();
    HudFrame::install();
}

ClientShell::~ClientShell() {
    close();
    // Cleared only while it still names this root, so a root that another owner has set since
    // stays in place.
    if (GuiScene::gui() == gui_.get()) GuiScene::set_gui(nullptr);
}

// From here on tree_ is null, so tree(), start() and frame() may no longer be called; the
// destructor's own call then resets an empty pointer.
void ClientShell::close() { tree_.reset(); }

OnlineSession& ClientShell::session() { return line_.session(); }

void ClientShell::start() { tree_->change_scene_to(std::make_unique<LoadingScene>()); }

void ClientShell::before_frame(double dt) {
    line_.poll(dt);
    Sound::instance().process(dt);
    gui_->update(dt);
}

void ClientShell::frame(double dt, engine::Canvas* canvas) {
    before_frame(dt);
    tree_->process_frame(dt);
    // Presses count for the one frame that follows them.
    gui_->input_map().end_frame();
    if (canvas) draw(*canvas);
}

void ClientShell::draw(engine::Canvas& canvas) {
    canvas.clear({0.05f, 0.04f, 0.04f, 1});
    gui_->layout();
    gui_->draw(canvas);
}

}  // namespace tavri
