#pragma once
// The dungeon's modal panels over the world: the zone warning before a floor with a PvP
// zone and the portal destination menu. A dim that takes every click lies under the
// panel; the buttons call the travel's choices, which close the menu.
#include <vector>

#include "engine/ui/button.hpp"
#include "engine/ui/stack_window.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/shade_rect.hpp"

namespace tavri {

class Dungeon;

class DungeonMenu : public engine::StackWindow {
public:
    static constexpr engine::Color DIM{0, 0, 0.04f, 0.55f};
    static constexpr float WARN_W = 400, WARN_H = 236, PORTAL_W = 340, BUTTON_STEP = 40;

    // Builds the panel of the travel's open menu.
    DungeonMenu(Dungeon& d);

    void arrange() override;
    // Only its buttons close it.
    void escape() override {}
    const std::vector<engine::Button*>& buttons() const { return buttons_; }
    engine::Button* cancel_button() const { return cancel_; }
    float scale() const { return k_; }

private:
    struct Placed {
        engine::Control* c;
        engine::Rect r;  // in panel units before scaling
        int font = 0;
    };
    engine::Label* text(const std::string& s, int size, engine::Color color, engine::Rect r);
    void build_warning();
    void build_portals();

    Dungeon& d_;
    bool warning_ = false;
    engine::Vec2 panel_size_{};
    float k_ = 1;
    engine::ShadeRect* dim_ = nullptr;
    engine::PanelContainer* panel_ = nullptr;
    std::vector<Placed> placed_;
    std::vector<engine::Button*> buttons_;
    engine::Button* cancel_ = nullptr;
};

}  // namespace tavri
