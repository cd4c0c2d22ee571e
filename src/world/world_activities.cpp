/*
 * Keeps one program-wide factory that install replaces and make calls.
 */
#include "world/world_activities.hpp"

namespace tavri {

namespace {

WorldActivities::Factory& factory() {
    // Built on first use, so even a static initialiser elsewhere may install.
    static WorldActivities::Factory f;
    return f;
}

}  // namespace

void WorldActivities::install(Factory f) { factory() = std::move(f); }

std::unique_ptr<WorldActivities> WorldActivities::make(World& world) {
    return factory() ? factory()(world) : nullptr;
}

}  // namespace tavri
