#include "screens/modal/item_shop.hpp"

namespace tavri {

ItemShop::ItemShop(World& world, ShopWindow& window) : world_(world), window_(&window), life_(window.life()) {
    window.closed.connect(*this, [this] { closed.emit(); });
}

bool ItemShop::is_open() const {
    const ShopWindow* w = window();
    return w && w->is_open();
}

void ItemShop::close() {
    if (ShopWindow* w = window()) w->close();
}

void ItemShop::open(const engine::Json& door) {
    ShopWindow* w = window();
    if (!w || world_.player_dead) return;
    w->open(door, world_.shop_stock().sell_ratio);
}

}  // namespace tavri
