#include "screens/pending_module_scene.hpp"

#include "core/lang.hpp"
#include "engine/core/node_tree.hpp"
#include "engine/ui/shade_rect.hpp"
#include "core/menu_skin.hpp"

namespace tavri {

PendingModuleScene::PendingModuleScene(std::string module, std::string about)
    : GuiScene(module), module_(std::move(module)), about_(std::move(about)) {
    auto& ui = layer();
    ui.set_theme(Lang::instance().theme());
    auto* bg = ui.add<engine::ShadeRect>(engine::Color{0.1f, 0.07f, 0.05f, 1});
    bg->set_anchors_preset(engine::Control::Preset::full_rect);
    bg->modal = false;
    auto* panel = ui.add_child(MenuSkin::panel(18));
    panel->set_anchors({.5f, .5f, .5f, .5f}, {-300, -110, 300, 110});
    auto* col = panel->add<engine::BoxContainer>(true, 10.f);
    col->add_child(MenuSkin::header(module_));
    auto* text = col->add_child(MenuSkin::label(about_ + " is not in this build yet."));
    text->autowrap = true;
    text->h_align = engine::HAlign::center;
    auto* back = col->add_child(MenuSkin::button("Title", "primary"));
    back->pressed.connect(*this, [this] {
        if (tree()) tree()->change_scene("scenes/main_menu");
    });
}

}  // namespace tavri
