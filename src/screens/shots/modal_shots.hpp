#pragma once
// The town's modal screens over the world, for the screenshot tool.
#include <string_view>

namespace engine {
class Canvas;
}

namespace tavri {

class ModalShots {
public:
    // "shop" (buy tab, a row chosen), "shop-sell" (the bag's rows), "warehouse" (a stored stack
    // chosen), "trainer" (a rank just trained), "workshop" (a sword just made):
    // false for any other name.
    static bool render(std::string_view screen, engine::Canvas& canvas);
};

}  // namespace tavri
