#pragma once
// What the in-game menu, the welcome letter, quitting and the per-frame stats keep in the
// head-up frame; filled at build steps 13 and 15.
namespace engine {
class Control;
}

namespace tavri {

struct HudMenuParts {
    engine::Control* menu = nullptr;
};

}  // namespace tavri
