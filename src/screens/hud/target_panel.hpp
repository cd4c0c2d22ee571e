#pragma once
// The small frame at the top of the map naming what the player fights: a picture frame
// (the monster's current sprite frame, or the other player's head and shoulders) and a
// name box with the health bar and the hit points. It shows itself when told to show
// something, follows that thing every frame and hides itself (by TargetPanelRules).
// It lets the pointer through and starts hidden.
#include <cstdint>
#include <memory>

#include "engine/ui/control.hpp"
#include "screens/hud/target_panel_rules.hpp"

namespace engine {
class Label;
class NinePatchPanel;
class TextureProgressBar;
class TextureRect;
}  // namespace engine

namespace tavri {

class OutfitFigure;

class TargetPanel : public engine::Control {
public:
    static constexpr const char* SHEET = "backdrop_monsterstatus_125";
    static constexpr engine::Rect BOX{27, 8, 111, 46};
    static constexpr float TOP_H = 24, BAR_Y = 29, HP_LBL_H = 20, HP_LBL_DY = 0.3f;
    static constexpr float ICON = 46;
    static constexpr float FIGURE_SCALE = 1.1f;

    TargetPanel();
    ~TargetPanel() override;

    void show_monster(Monster* m);
    void show_player(int peer, const std::shared_ptr<const TargetAvatars>& avatars);
    void clear();
    const TargetPanelRules& state() const { return state_; }

    engine::Label& name_label() const { return *name_; }
    engine::Label& hp_label() const { return *hp_; }
    engine::TextureProgressBar& bar() const { return *bar_; }
    engine::TextureRect& picture() const { return *picture_; }
    // The other player's head and shoulders are drawn (a player with a look record).
    bool has_figure() const { return figure_ != nullptr; }
    // The width of the name box now.
    float box_width() const { return w_; }

    // One frame: the state's timer and the thing's values; the world's frame runs it.
    void advance(double dt);

private:
    void rebuild();
    void fit_width();
    void show_values();
    void follow_picture();

    TargetPanelRules state_;
    uint64_t built_for_ = 0;
    float w_ = TargetPanelRules::BOX_W;
    engine::NinePatchPanel* box_ = nullptr;
    engine::Control* clip_ = nullptr;
    engine::TextureRect* picture_ = nullptr;
    OutfitFigure* figure_ = nullptr;
    engine::Label* name_ = nullptr;
    engine::Label* hp_ = nullptr;
    engine::TextureProgressBar* bar_ = nullptr;
};

}  // namespace tavri
