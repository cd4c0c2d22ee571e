#include "screens/scene_catalogue.hpp"

#include <memory>

#include "core/inventory.hpp"
#include "core/menu_skin.hpp"
#include "core/outfit.hpp"
#include "core/vocation_data.hpp"
#include "engine/core/scene_registry.hpp"
#include "screens/title/main_menu.hpp"
#include "screens/pending_module_scene.hpp"
#include "world/world.hpp"

namespace tavri {

namespace {

void pending(engine::SceneRegistry& reg, const char* name, const char* about) {
    reg.add(name, [name, about] { return std::make_unique<PendingModuleScene>(name, about); });
}

// A module that is built in counts as loadable when the data it stands on is usable.
void module(engine::SceneRegistry& reg, const char* name, bool (*usable)()) {
    reg.add(name, [name, usable]() -> std::unique_ptr<engine::Node> {
        if (!usable()) return nullptr;
        return std::make_unique<engine::Node>(name);
    });
}

}  // namespace

void SceneCatalogue::register_all(engine::SceneRegistry& reg, OnlineSession& session) {
    reg.add("scenes/main_menu", [&session] { return std::make_unique<MainMenu>(session); });
    // The one character this device plays is handed to every world it builds.
    reg.add("scenes/world", [&session] { return std::make_unique<World>(Inventory::instance(), session); });

    module(reg, "menu_skin", [] { return MenuSkin::panel() != nullptr; });
    module(reg, "vocation_data", [] { return !VocationData::vocation_ids().empty(); });
    module(reg, "outfit", [] { return Outfit::default_data("male", "warrior").contains("body"); });
    module(reg, "main_menu", [] { return true; });
    pending(reg, "char_info_ui", "The character info window");
    pending(reg, "spell_shop_ui", "The skill trainer");
    pending(reg, "ShopUI", "The item shop");
    module(reg, "world", [] { return true; });
}

}  // namespace tavri
