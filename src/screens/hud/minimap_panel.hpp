#pragma once
// The minimap as the screen table knows it: the M key and the landscape display's tab
// toggle it, and it takes the place and scale the landscape layout gives it.
#include <memory>

#include "screens/hud/hud_screens.hpp"
#include "screens/hud/mini_map.hpp"

namespace tavri {

class MinimapPanel : public MinimapScreen {
public:
    explicit MinimapPanel(MiniMap& map);

    bool is_open() const override;
    void close() override;
    void toggle() override;
    engine::Rect shown_rect() const override;
    void layout(const LandscapeGeometry& g, engine::Vec2 vs) override;

private:
    MiniMap* map() const { return life_.expired() ? nullptr : map_; }

    MiniMap* map_;
    std::weak_ptr<int> life_;
};

}  // namespace tavri
