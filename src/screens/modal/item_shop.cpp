/*
 * Hands ModalDoor an opener that reads the sell ratio afresh at each opening.
 */
#include "screens/modal/item_shop.hpp"

namespace tavri {

ItemShop::ItemShop(World& world, ShopWindow& window)
    : ModalDoor(world, window, [&world](ShopWindow& w, const engine::Json& door) {
          w.open(door, world.shop_stock().sell_ratio);
      }) {}

}  // namespace tavri
