#pragma once
// The item shop as the screen table knows it: a door's shop record opens the shop window
// with the stock table's sell ratio. It holds the window by its liveness token, so a door
// or a reply that comes after the window was freed does nothing.
#include <memory>

#include "screens/hud/hud_screens.hpp"
#include "screens/modal/shop_window.hpp"

namespace tavri {

class ItemShop : public ItemShopScreen {
public:
    ItemShop(World& world, ShopWindow& window);

    bool is_open() const override;
    void close() override;
    void open(const engine::Json& door) override;

private:
    ShopWindow* window() const { return life_.expired() ? nullptr : window_; }

    World& world_;
    ShopWindow* window_;
    std::weak_ptr<int> life_;
};

}  // namespace tavri
