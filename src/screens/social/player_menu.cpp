/*
 * Keeps one panel and rebuilds its buttons for each player shown. show_for stores the actions and
 * the anchor point, makes the buttons and sizes the panel; arrange places it from the stored
 * anchor, so a later layout needs no new data. A press goes through run by index, which closes the
 * menu before the action starts.
 */
#include "screens/social/player_menu.hpp"

#include <algorithm>

#include "core/sound.hpp"
#include "core/ui.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/shade_rect.hpp"
#include "world/death_screen.hpp"

namespace tavri {

PlayerMenu::PlayerMenu() {
    name = "PlayerMenu";
    mouse_filter = MouseFilter::ignore;
    set_anchors_preset(Preset::full_rect);
    shade_ = add<engine::ShadeRect>(engine::Color{0, 0, 0, 0});
    shade_->modal = false;
    shade_->set_anchors_preset(Preset::full_rect);
    shade_->clicked.connect(*this, [this] { close(); });
    panel_ = add<engine::Control>();
    panel_->mouse_filter = MouseFilter::stop;
    frame_ = panel_->add_child(UI::window_frame({W, TOP + BOTTOM}, 12));
    frame_->mouse_filter = MouseFilter::ignore;
    name_ = panel_->add_child(UI::label("", 14, NAME_COLOR));
    name_->h_align = engine::HAlign::center;
    name_->set_rect({0, 8, W, 20});
}

void PlayerMenu::show_for(const std::string& player, bool pvp, PlayerActionList actions, engine::Vec2 beside) {
    player_ = player;
    actions_ = std::move(actions);
    beside_ = beside;
    name_->set_text(player);
    name_->color_overrides["font_color"] = pvp ? PVP_NAME_COLOR : NAME_COLOR;
    for (engine::Button* b : buttons_) b->queue_free();
    buttons_.clear();
    for (size_t i = 0; i < actions_.size(); ++i) {
        auto* b = panel_->add_child(UI::nine_button(actions_[i].label, "button_default_idle", "button_default_active",
                                                    10, {BUTTON_W, BUTTON_H}));
        b->font_size_override = 13;
        b->set_rect({(W - BUTTON_W) / 2, TOP + ROW * float(i), BUTTON_W, BUTTON_H});
        b->pressed.connect(*this, [this, i] { run(i); });
        buttons_.push_back(b);
    }
    // Four actions make 34 + 4 * 34 + 6 = 176 units of height. The panel must have its size before
    // arrange, which reads it.
    const engine::Vec2 box{W, TOP + ROW * float(actions_.size()) + BOTTOM};
    panel_->set_size(box);
    frame_->set_rect({{0, 0}, box});
    arrange();
}

void PlayerMenu::run(size_t i) {
    if (i >= actions_.size()) return;
    Sound::instance().click();
    // The action may open another menu, which refills this one: run a copy.
    auto action = actions_[i].run;
    // Closing comes first, since an action that opens this menu again would otherwise have it shut
    // straight after.
    close();
    if (action) action();
}

void PlayerMenu::arrange() {
    const engine::Vec2 view = size();
    const float k = DeathScreen::scale_for(view.y);
    panel_->scale = k;
    const engine::Vec2 box = panel_->size() * k;
    // At a scale of 1 in a view 800 wide, an anchor at x 780 asks for 788 and is held at 800 - 170
    // - 4 = 626. The inner max keeps the upper bound from falling below EDGE, which std::clamp
    // requires.
    const float x = std::clamp(beside_.x + GAP, EDGE, std::max(EDGE, view.x - box.x - EDGE));
    const float y = std::clamp(beside_.y - box.y / 2, EDGE, std::max(EDGE, view.y - box.y - EDGE));
    panel_->set_position({x, y});
}

}  // namespace tavri
