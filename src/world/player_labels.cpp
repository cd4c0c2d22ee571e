/*
 * Fixes the places of the name, level line and two bars once, in the constructor, and draws from
 * those stored rectangles later. A part with no fonts or no background image keeps its empty
 * rectangle, which rect() leaves out. A changed foot point or text therefore needs a new object.
 */
#include "world/player_labels.hpp"

#include <algorithm>
#include <utility>

#include "core/assets.hpp"
#include "engine/gfx/font_library.hpp"

namespace tavri {

namespace {

// Heights over the foot of each line's middle.
constexpr float LEVEL_ABOVE = 95, HP_ABOVE = 81, MP_ABOVE = 74;
constexpr float MIDDLE = 32;  // of the figure, from its foot's left

engine::TextStyle style(int size, engine::Color color) {
    engine::TextStyle st;
    st.font = {"", size};
    st.color = color;
    st.outline = 3;
    return st;
}

}  // namespace

PlayerLabels::PlayerLabels(engine::Vec2 foot, Lines lines, engine::FontLibrary* fonts)
    : lines_(std::move(lines)), fonts_(fonts) {
    // Centres a block on the figure's middle, `above` pixels over the foot. With the foot at (100,
    // 200), a 60 x 10 block at 95 gets x = 100 + 32 - 30 = 102 and y = 200 - 95 - 5 = 100.
    auto centred = [&](engine::Vec2 size, float above) {
        return engine::Rect{foot.x + MIDDLE - size.x / 2, foot.y - above - size.y / 2, size.x, size.y};
    };
    if (fonts_) {
        name_ = centred(engine::TextPainter::block_size(*fonts_, name_style(), {lines_.name}), NAME_ABOVE);
        level_ = centred(engine::TextPainter::block_size(*fonts_, level_style(), {lines_.level}), LEVEL_ABOVE);
    }
    if (auto back = Assets::instance().ui("statusbar_grey_125")) {
        const engine::Vec2 bar{back->width() * 0.5f, back->height() * 0.45f};
        hp_ = centred(bar, HP_ABOVE);
        mp_ = centred(bar, MP_ABOVE);
    }
}

engine::TextStyle PlayerLabels::name_style() const { return style(13, {0.6f, 1.f, 0.6f, 1}); }
engine::TextStyle PlayerLabels::level_style() const { return style(11, {1.f, 0.86f, 0.45f, 1}); }

engine::Rect PlayerLabels::rect() const {
    engine::Rect all;
    for (const engine::Rect& r : {name_, level_, hp_, mp_}) {
        // An unset rectangle would stretch the union to its own corner.
        if (r.empty()) continue;
        if (all.empty()) {
            all = r;
            continue;
        }
        const engine::Vec2 a{std::min(all.x, r.x), std::min(all.y, r.y)};
        const engine::Vec2 b{std::max(all.end().x, r.end().x), std::max(all.end().y, r.end().y)};
        all = {a, b - a};
    }
    return all;
}

void PlayerLabels::draw_bars(engine::Canvas& canvas) const {
    auto back = Assets::instance().ui("statusbar_grey_125");
    // The bars have a place only if the image was found at construction, so its presence now is
    // not enough.
    if (!back || hp_.empty()) return;
    auto bar = [&](const char* fill, double part, const engine::Rect& r) {
        auto front = Assets::instance().ui(fill);
        if (!front) return;
        canvas.draw_rect(back, r);
        const float f = float(std::clamp(part, 0.0, 1.0));
        // Source and target are cut by the same share, so the fill is cropped and not squeezed: at
        // 0.25 the left quarter of the image covers the left quarter of the bar.
        if (f > 0) canvas.draw_sub(front, {0, 0, front->width() * f, float(front->height())}, {r.x, r.y, r.w * f, r.h});
    };
    bar("statusbar_health_125", lines_.hp, hp_);
    bar("statusbar_mana_125", lines_.mp, mp_);
}

void PlayerLabels::draw_texts(engine::Canvas& canvas) const {
    if (!fonts_) return;
    engine::TextPainter::line(canvas, *fonts_, name_style(), lines_.name, name_.pos());
    engine::TextPainter::line(canvas, *fonts_, level_style(), lines_.level, level_.pos());
}

}  // namespace tavri
