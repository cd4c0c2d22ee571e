/*
 * Names SDL's dummy drivers through environment variables, which SDL reads when it starts.
 */
#include "engine/gfx/headless_drivers.hpp"

#include <cstdlib>

namespace engine {

void use_headless_drivers(bool force) {
    setenv("SDL_VIDEODRIVER", "dummy", force ? 1 : 0);
    setenv("SDL_AUDIODRIVER", "dummy", force ? 1 : 0);
}

}  // namespace engine
