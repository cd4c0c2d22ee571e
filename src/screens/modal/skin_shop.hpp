#pragma once
// The skin shop as the screen table knows it: a skin-shop door opens the skin shop window
// with the world's catalogue and the character's look, and passes on every new look the
// window announces.
#include "screens/hud/hud_screens.hpp"
#include "screens/modal/modal_door.hpp"
#include "screens/modal/skin_shop_window.hpp"

namespace tavri {

class SkinShop : public ModalDoor<SkinShopScreen, SkinShopWindow> {
public:
    SkinShop(World& world, SkinShopWindow& window);
};

}  // namespace tavri
