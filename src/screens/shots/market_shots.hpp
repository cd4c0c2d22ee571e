#pragma once
// The player market and the trade window over the world, for the screenshot tool, with a
// stand-in server that answers at once from canned orders, claims and trade states.
#include <string_view>

namespace engine {
class Canvas;
}

namespace tavri {

class MarketShots {
public:
    // "market" (the Beli tab), "market-sell", "market-order", "market-mine", "market-done",
    // "market-buy" / "market-post" / "market-order-dialog" (the three dialogs),
    // "market-offline" (the notice), "trade": false for any other name.
    static bool render(std::string_view screen, engine::Canvas& canvas);
};

}  // namespace tavri
