#pragma once
// The item shop as the screen table knows it: a door's shop record opens the shop window
// with the stock table's sell ratio.
#include "screens/modal/modal_door.hpp"
#include "screens/modal/shop_window.hpp"

namespace tavri {

class ItemShop : public ModalDoor<ItemShopScreen, ShopWindow> {
public:
    ItemShop(World& world, ShopWindow& window);
};

}  // namespace tavri
