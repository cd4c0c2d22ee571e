/*
 * Passes the screen's calls on to a window it does not own and passes the window's closing back;
 * once the window's life token has expired, it counts as closed and the calls do nothing.
 */
#include "screens/modal/premium_shop.hpp"

namespace tavri {

PremiumShop::PremiumShop(PremiumShopWindow& window) : window_(&window), life_(window.life()) {
    window.closed.connect(*this, [this] { closed.emit(); });
}

bool PremiumShop::is_open() const {
    const PremiumShopWindow* w = window();
    return w && w->is_open();
}

void PremiumShop::close() {
    if (PremiumShopWindow* w = window()) w->close();
}

void PremiumShop::toggle() {
    PremiumShopWindow* w = window();
    if (!w) return;
    if (w->is_open())
        w->close();
    else
        w->open();
}

}  // namespace tavri
