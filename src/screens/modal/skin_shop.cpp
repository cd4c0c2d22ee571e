/*
 * Opens the window with the world's skin stock and the character's data, and re-emits the window
 * rules' look_changed as its own.
 */
#include "screens/modal/skin_shop.hpp"

namespace tavri {

SkinShop::SkinShop(World& world, SkinShopWindow& window)
    : ModalDoor(world, window, [&world](SkinShopWindow& w, const engine::Json&) {
          const SkinStock& stock = world.skin_stock();
          w.open(stock.name, stock.skins, world.char_data());
      }) {
    window.rules().look_changed.connect(*this, [this](const engine::Json& look) { look_changed.emit(look); });
}

}  // namespace tavri
