/*
 * Draws what TargetPanelRules decides. The show calls go to state_ first, and only when it reports
 * a different thing does rebuild() replace the name, colours, picture and layout. After that
 * advance() runs once a frame: it ticks the state, hides the panel when the state has ended, and
 * otherwise refreshes the bar, the hit points and the monster's picture. The widgets belong to the
 * tree, and the members are plain pointers into it.
 */
#include "screens/hud/target_panel.hpp"

#include <algorithm>

#include "core/assets.hpp"
#include "core/ui.hpp"
#include "engine/gfx/texture.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/nine_patch_panel.hpp"
#include "engine/ui/texture_progress_bar.hpp"
#include "engine/ui/texture_rect.hpp"
#include "screens/hud/outfit_figure.hpp"
#include "world/monster.hpp"

namespace tavri {

using engine::Vec2;

TargetPanel::TargetPanel() {
    name = "TargetPanel";
    mouse_filter = MouseFilter::ignore;
    visible = false;
    const engine::TextureRef sheet = Assets::instance().ui(SHEET);
    // Both frames are cut from the same corner of one sheet and differ only in height; without the
    // sheet they get a null texture.
    auto cut = [&](float h) {
        return sheet ? engine::Texture::region(sheet, int(BOX.x), int(BOX.y), int(BOX.w), int(h)) : nullptr;
    };

    auto* frame = add<engine::NinePatchPanel>(cut(TOP_H), engine::Margins(5));
    frame->mouse_filter = MouseFilter::ignore;
    frame->set_rect({0, 0, ICON, ICON});
    clip_ = frame->add<engine::Control>();
    clip_->mouse_filter = MouseFilter::ignore;
    clip_->clip_contents = true;
    clip_->set_rect({3, 3, 40, 40});
    picture_ = clip_->add<engine::TextureRect>(nullptr, engine::TextureRect::Stretch::keep_aspect_centered);
    picture_->mouse_filter = MouseFilter::ignore;
    picture_->set_rect({0, 0, 40, 40});

    box_ = add<engine::NinePatchPanel>(cut(BOX.h), engine::Margins(8, 0, 8, 0));
    box_->mouse_filter = MouseFilter::ignore;
    box_->clip_contents = true;  // a name too long for the widest box is cut at its edges
    auto name = UI::label("", 13);
    name->h_align = engine::HAlign::center;
    name->v_align = engine::VAlign::center;
    name_ = box_->add_child(std::move(name));

    auto bar = UI::bar("statusbar_grey_125", "statusbar_monster_125", {3, BAR_Y});
    bar->nine_patch_stretch = true;
    bar->stretch_margins = engine::Margins(3, 0, 3, 0);
    bar->mouse_filter = MouseFilter::ignore;
    bar_ = box_->add_child(std::move(bar));

    auto hp = UI::label("", 9, {1, 1, 1, 1});
    hp->h_align = engine::HAlign::center;
    hp->v_align = engine::VAlign::center;
    hp_ = box_->add_child(std::move(hp));
    // Needs the name, bar and hit-point widgets, so it runs after all three exist.
    fit_width();
}

TargetPanel::~TargetPanel() = default;

void TargetPanel::show_monster(Monster* m) {
    // Naming the same monster again only restarts the hide timer; the widgets are kept.
    if (state_.show_monster(m)) rebuild();
}

void TargetPanel::show_player(int peer, const std::shared_ptr<const TargetAvatars>& avatars) {
    if (state_.show_player(peer, avatars)) rebuild();
}

void TargetPanel::clear() {
    state_.clear();
    if (figure_) {
        figure_->queue_free();
        // Dropped together with the free request, so has_figure() turns false at once and the
        // figure is not freed twice.
        figure_ = nullptr;
    }
    visible = false;
}

void TargetPanel::rebuild() {
    built_for_ = state_.generation();
    if (figure_) {
        figure_->queue_free();
        figure_ = nullptr;
    }
    name_->set_text(state_.name());
    name_->color_overrides["font_color"] = state_.name_color();
    bar_->progress = Assets::instance().ui(state_.bar_fill());
    const bool player = state_.kind() == TargetPanelRules::Kind::player;
    picture_->visible = !player;
    // An emptied texture makes follow_picture() take the new monster's frame together with its
    // mirroring and colour, even if the previous monster was showing the very same frame.
    picture_->texture = nullptr;
    // A player without a look record leaves the picture frame empty.
    if (const auto r = state_.player(); r && r->info_data.is_object() && !r->info_data.empty()) {
        // Standing, facing down, the top of the drawn figure 10 units above the frame's
        // inner edge: the frame shows the head and shoulders.
        figure_ = clip_->add<OutfitFigure>(r->info_data, FIGURE_SCALE);
        // Centres the scaled cell across the 40 units of clip_. If top() were 20, it would scale
        // to 22 and y would be -32, which puts the first drawn row at -10.
        figure_->set_position({(40 - OutfitFigure::CELL * FIGURE_SCALE) / 2, -10 - figure_->top() * FIGURE_SCALE});
    }
    fit_width();
    show_values();
    visible = true;
}

void TargetPanel::fit_width() {
    // The name's width drives everything here, so the new text must be set before this call. A
    // name 150 wide gives a box of 170 and a panel of 46 + 2 + 170 = 218.
    w_ = TargetPanelRules::box_width(name_->content_minimum_size().x);
    box_->set_rect({ICON + 2, 0, w_, BOX.h});
    name_->set_rect({0, 0, w_, TOP_H});
    bar_->set_rect({3, BAR_Y, w_ - 6, 13});
    // The label may be taller than the 13-unit bar, so it is centred on the bar's middle at 29 +
    // 6.5 = 35.5. At the minimum height of 20 its top is 35.5 - 10 + 0.3 = 25.8.
    const float h = std::max(HP_LBL_H, hp_->content_minimum_size().y);
    hp_->set_rect({3, BAR_Y + 13 / 2.f - h / 2 + HP_LBL_DY, w_ - 6, h});
    set_size({ICON + 2 + w_, BOX.h});
}

void TargetPanel::show_values() {
    bar_->value = float(state_.bar());
    hp_->set_text(state_.hp_text());
    follow_picture();
}

void TargetPanel::follow_picture() {
    Monster* m = state_.monster();
    // For a player there is no monster, and the figure built by rebuild() stands instead.
    if (!m) return;
    // Only a different frame is taken, so the picture follows the monster's animation.
    engine::TextureRef now = m->look().picture();
    if (now == picture_->texture) return;
    picture_->texture = now;
    picture_->flip_h = m->look().mirrored();
    picture_->modulate = m->look().color();
}

void TargetPanel::advance(double dt) {
    if (!state_.shown()) return;
    state_.tick(dt);
    // The tick may have just ended the display; clear() then also drops the figure and hides the
    // widgets.
    if (!state_.shown()) return clear();
    if (state_.generation() != built_for_) rebuild();
    show_values();
}

}  // namespace tavri
