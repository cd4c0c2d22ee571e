#pragma once
// Review screens of the shared drawing pieces for the screenshot tool: "outfits" (the
// default characters in every facing and frame, colour variations, helmets), "icons"
// (item cells of every tier, quality and enchant with a tooltip open) and "widgets"
// (every product of the two widget factories).
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
class Canvas;
class GuiRoot;
}  // namespace engine

namespace tavri {

class WidgetShots {
public:
    static const std::vector<std::pair<const char*, const char*>>& screens();
    // False for a name that is not one of these screens.
    static bool render(std::string_view screen, engine::GuiRoot& root, engine::Canvas& canvas);
};

}  // namespace tavri
