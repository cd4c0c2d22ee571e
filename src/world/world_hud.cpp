#include "world/world_hud.hpp"

namespace tavri {

namespace {

WorldHud::Factory& factory() {
    static WorldHud::Factory f;
    return f;
}

}  // namespace

void WorldHud::install(Factory f) { factory() = std::move(f); }

std::unique_ptr<WorldHud> WorldHud::make(World& world) { return factory() ? factory()(world) : nullptr; }

}  // namespace tavri
