#pragma once
// The head-up pieces of the world screen as pictures, in the world's own head-up frame:
// the chat panel with lines of every kind, and the target panel with a monster and with
// another player.
#include <string_view>

namespace engine {
class Canvas;
class GuiRoot;
}  // namespace engine

namespace tavri {

class HudShots {
public:
    // "chat" or "target": false for any other name.
    static bool render(std::string_view screen, engine::GuiRoot& root, engine::Canvas& canvas);
};

}  // namespace tavri
