#pragma once
// Connects the item icons and tooltips of the core library to the gathering rules above
// it: enchant colours, skill-book labels and book experience. The client calls it once at
// start; the dedicated server draws no icons and needs none of it.
namespace tavri {

class ItemArtHooks {
public:
    static void install();
};

}  // namespace tavri
