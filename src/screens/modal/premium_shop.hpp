#pragma once
// The premium shop as the screen table knows it: the shop button toggles the window.
#include <memory>

#include "screens/hud/hud_screens.hpp"
#include "screens/modal/premium_shop_window.hpp"

namespace tavri {

class PremiumShop : public PremiumShopScreen {
public:
    explicit PremiumShop(PremiumShopWindow& window);

    bool is_open() const override;
    void close() override;
    void toggle() override;

private:
    PremiumShopWindow* window() const { return life_.expired() ? nullptr : window_; }

    PremiumShopWindow* window_;
    std::weak_ptr<int> life_;
};

}  // namespace tavri
