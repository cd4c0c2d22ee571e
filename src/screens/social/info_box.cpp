/*
 * Builds its controls once in the constructor, then refills and lays them out as the text or the
 * view changes. show sets the texts, calls arrange for the geometry and puts the scroll back at
 * the top; on_open only adds the sound.
 */
#include "screens/social/info_box.hpp"

#include <algorithm>

#include "core/sound.hpp"
#include "core/ui.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/rich_label.hpp"
#include "engine/ui/scroll_container.hpp"
#include "engine/ui/shade_rect.hpp"
#include "world/death_screen.hpp"

namespace tavri {

InfoBox::InfoBox() {
    name = "InfoBox";
    mouse_filter = MouseFilter::ignore;
    set_anchors_preset(Preset::full_rect);
    shade_ = add<engine::ShadeRect>(engine::Color{0, 0, 0, 0.5f});
    shade_->modal = false;
    shade_->set_anchors_preset(Preset::full_rect);
    panel_ = add<engine::Control>();
    frame_ = panel_->add_child(UI::window_frame({W, MAX_H}));
    frame_->mouse_filter = MouseFilter::ignore;
    title_ = panel_->add_child(UI::label("", 17, TITLE_COLOR));
    title_->h_align = engine::HAlign::center;
    scroll_ = panel_->add<engine::ScrollContainer>();
    scroll_->drag_with_mouse = true;
    body_ = scroll_->add_child(UI::rich_label("", 13));
    body_->autowrap = true;
    // The label grows with its text; the scroll clips it.
    body_->fit_content = true;
    close_btn_ = panel_->add_child(
        UI::nine_button("Tutup", "button_default_idle", "button_default_active", 10, {BUTTON_W, BUTTON_H}));
    close_btn_->pressed.connect(*this, [this] {
        Sound::instance().play_sfx(CLOSE_SFX);
        close();
    });
}

void InfoBox::show(const std::string& title, const std::string& body) {
    title_->set_text(title);
    body_->set_text(body);
    arrange();
    scroll_->set_scroll(0);
}

void InfoBox::on_open() { Sound::instance().play_sfx(OPEN_SFX); }

void InfoBox::arrange() {
    const engine::Vec2 view = size();
    const float k = DeathScreen::scale_for(view.y);
    // The height is in the panel's own units, so the view is divided by the scale first and 20
    // units are left free. With a scale of 1, a view 300 high gives 280 and one 600 high stops at
    // MAX_H, 380; below 140 the floor of 120 holds.
    const float h = std::max(120.f, std::min(MAX_H, view.y / k - 20));
    panel_->scale = k;
    panel_->set_size({W, h});
    panel_->set_position({(view.x - W * k) / 2, (view.y - h * k) / 2});
    frame_->set_rect({0, 0, W, h});
    title_->set_rect({PAD, 12, W - 2 * PAD, 24});
    // The text gets what is left between title and button: with h 280 that is 280 - 44 - 32 - 32 =
    // 172.
    scroll_->set_rect({PAD, 44, W - 2 * PAD, std::max(0.f, h - 44 - BUTTON_H - 2 * PAD)});
    close_btn_->set_rect({(W - BUTTON_W) / 2, h - PAD - BUTTON_H, BUTTON_W, BUTTON_H});
}

}  // namespace tavri
