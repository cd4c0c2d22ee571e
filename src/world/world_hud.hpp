#pragma once
// The head-up display and every in-game window live in the screens library above the
// world, so the world builds them through this interface, made for each world by the
// factory the program installs (as it makes the activities). A world without a factory
// (the world's own tests) has no head-up display.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/geometry.hpp"
#include "world/label_room.hpp"

namespace tavri {

class World;

class WorldHud {
public:
    using Factory = std::function<std::unique_ptr<WorldHud>(World&)>;

    virtual ~WorldHud() = default;

    // Build step 8, after the PvP zones: the head-up frame, its screens and their wiring.
    virtual void build() = 0;
    // Every frame on clients, after the activities: stats, target panel, relayout on a
    // window size change.
    virtual void frame(double dt) = 0;
    // A world key action no window took ("toggle_inventory", "skill_attack", ...): true
    // when the head-up display ran it.
    virtual bool action(const std::string& name) = 0;
    // Escape with no window open (the in-game menu); true when taken.
    virtual bool escape() = 0;
    // The parts of the screen (world layer units) that panels of the display hide whole,
    // so that nothing under them need be drawn.
    virtual std::vector<engine::Rect> covered() const { return {}; }
    // The panels laid over the top of the view (world layer units): signs of the map
    // keep out from under them.
    virtual std::vector<engine::Rect> top_panels() const { return {}; }
    // The panels at the sides of the view (world layer units): labels of the map stay
    // between them.
    virtual std::vector<engine::Rect> side_panels() const { return {}; }
    // The room both leave labels in a view at `view` (world layer units).
    LabelRoom label_room(const engine::Rect& view) const;

    static void install(Factory factory);
    static std::unique_ptr<WorldHud> make(World& world);
};

}  // namespace tavri
