/*
 * Holds the short-lived visuals of a harvest in three lists (sparks, ripples and rising gains),
 * moves them on and paints them. Callers append entries, advance() ages them and erases the
 * expired ones, and the two draw functions only read what is left. The static functions keep no
 * changing state: they turn a node kind or a cycle time into strike data or a sprite offset. Ages
 * and delays are in seconds, and y grows downward, so rising means a smaller y.
 */
#include "activities/gathering_fx.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/item_icons.hpp"
#include "core/item_sparkle.hpp"
#include "engine/core/easing.hpp"
#include "engine/gfx/font_library.hpp"
#include "engine/ui/text_painter.hpp"
#include "world/world_geometry.hpp"

namespace tavri {

namespace {

constexpr double PI = std::numbers::pi;
constexpr float GRAVITY = 340;

engine::Color color_of(Rgb c, double a) { return {float(c.r), float(c.g), float(c.b), float(std::clamp(a, 0.0, 1.0))}; }

// Opacity of a rising gain: in over 0.08 s, out over 0.45 s from 0.95 s on.
double float_alpha(double t) {
    if (t < 0.08) return t / 0.08;
    if (t < 0.95) return 1;
    // Reaches zero at 1.4 s; halfway out, at 1.175 s, the opacity is 0.5.
    return std::max(0.0, 1 - (t - 0.95) / 0.45);
}

}  // namespace

// The entries are static, so the returned reference stays valid for callers. Wood doubles as the
// fallback for a kind that matches none of the names.
const GatheringFx::Strike& GatheringFx::strike_of(std::string_view kind) {
    static const Strike wood{"chop", {0.62, 0.42, 0.22}, 9, 0.35};
    static const Strike ore{"pick", {0.8, 0.8, 0.85}, 9, 0.3};
    static const Strike hide{"slice", {0.72, 0.14, 0.14}, 6, 0.25};
    static const Strike fish{"splash", {0.75, 0.92, 1.0}, 10, 0};
    if (kind == "ore") return ore;
    if (kind == "hide") return hide;
    if (kind == "fish") return fish;
    return wood;
}

// Because h counts down, the swing shrinks in a straight line to rest. The divisors 0.3, 0.25 and
// 0.35 equal the shake times in strike_of(), so each kind starts at full width: ore swings up to
// 2.6 px at h = 0.3 and 1.3 px at h = 0.15. Change both places together.
engine::Vec2 GatheringFx::shake_offset(std::string_view kind, double h) {
    if (h <= 0) return {};
    if (kind == "ore") return {float(std::sin(95 * h) * 2.6 * h / 0.3), float(std::cos(70 * h) * 1.6 * h / 0.3)};
    if (kind == "hide") return {float(std::sin(90 * h) * 2.0 * h / 0.25), 0};
    if (kind == "wood") return {float(std::sin(85 * h) * 3.2 * h / 0.35), 0};
    return {};
}

engine::Vec2 GatheringFx::bob_offset(double t, double duration) {
    // The lower bound of 0.1 prevents a division by zero when no cycle length is set.
    const double p = std::clamp(t / std::max(duration, 0.1), 0.0, 1.0);
    // The swing widens from 3 px to 10 px over the cycle, 6.5 px at the middle. The last term
    // below also tugs the sprite upward, by up to 3 px near the end.
    const double a = 3 + 7 * p;
    return {float(std::sin(5.2 * t) * a), float(std::cos(7.9 * t) * a * 0.45 - std::abs(std::sin(3.1 * t)) * 3 * p)};
}

void GatheringFx::burst(engine::Vec2 at, Rgb color, int count, engine::Rng& rng) {
    // Straight up with a spread of 75 degrees.
    const double half = 37.5 * PI / 180;
    for (int i = 0; i < count; ++i) {
        // Minus a quarter turn points up on screen; the random part tilts the spark up to 37.5
        // degrees to either side.
        const double ang = -PI / 2 + rng.randf_range(-half, half);
        const double speed = rng.randf_range(50, 115);
        Spark s;
        s.pos = at;
        s.vel = {float(std::cos(ang) * speed), float(std::sin(ang) * speed)};
        s.size = float(rng.randf_range(2, 3.5));
        s.color = color;
        sparks.push_back(s);
    }
}

void GatheringFx::add_float(std::string text, Rgb color, double delay, int64_t item, engine::Cell tile) {
    floats.push_back({std::move(text), color, delay, 0, item, tile, ItemSparkle(ItemSparkle::Host::world)});
}

void GatheringFx::advance(double dt) {
    for (auto& s : sparks) {
        s.age += dt;
        // Gravity adds to y because y grows downward. A spark leaving straight up at 115 px/s
        // turns after about 0.34 s, within its 0.55 s life, so it is seen falling again.
        s.vel.y += float(GRAVITY * dt);
        s.pos = s.pos + s.vel * float(dt);
    }
    std::erase_if(sparks, [](const Spark& s) { return s.age >= SPARK_LIFE; });
    for (auto& r : ripples) r.age += dt;
    std::erase_if(ripples, [](const Ripple& r) { return r.age >= RIPPLE_LIFE; });
    for (auto& f : floats) {
        f.age += dt;
        // The glow starts with the float, not while it is still waiting, and a gain with no item
        // has no icon to glow around.
        if (f.item > 0 && f.age >= f.delay) f.sparkle.update(dt, ItemIcons::instance().icon(f.item));
    }
    // The extra 0.2 s outlasts the fade: the text is fully transparent 1.4 s after the delay and
    // is dropped at 1.5 s, so it never pops out while visible.
    std::erase_if(floats, [](const Float& f) { return f.age >= f.delay + FLOAT_LIFE + 0.2; });
}

void GatheringFx::clear() {
    sparks.clear();
    ripples.clear();
    floats.clear();
}

void GatheringFx::draw_effects(engine::Canvas& canvas) const {
    for (const auto& s : sparks) {
        const double left = 1 - s.age / SPARK_LIFE;
        const float size = s.size * 1.5f;
        canvas.fill_rect({s.pos.x - size / 2, s.pos.y - size / 2, size, size}, color_of(s.color, left));
    }
    for (const auto& r : ripples) {
        const double p = r.age / RIPPLE_LIFE;
        const float grow = float(1 + 2.2 * p);
        const engine::Color c{0.85f, 0.95f, 1.0f, float(0.9 * (1 - p))};
        engine::Vec2 prev{};
        // 25 points make 24 segments. The first only sets prev, and the last falls on the first
        // again, which closes the ellipse.
        for (int i = 0; i <= 24; ++i) {
            const double a = 2 * PI * i / 24;
            const engine::Vec2 pt{r.center.x + float(std::cos(a) * 14) * grow, r.center.y + float(std::sin(a) * 7) * grow};
            if (i > 0) canvas.line(prev, pt, c, 2 * grow);
            prev = pt;
        }
    }
}

void GatheringFx::draw_floats(engine::Canvas& canvas, engine::FontLibrary& fonts) const {
    using engine::Ease;
    using engine::Trans;
    for (const auto& f : floats) {
        const double t = f.age - f.delay;
        if (t < 0) continue;
        // Held at 1 because a float lives 0.2 s longer than the motion lasts.
        const double k = std::min(t / FLOAT_LIFE, 1.0);
        // Grows from 0.35 to 1.45; the back curve shoots past the end value before it settles
        // there.
        const float scale = float(0.35 + (1.45 - 0.35) * engine::ease(k, Trans::back, Ease::out));
        const float rise = float(52 * engine::ease(k, Trans::cubic, Ease::out));
        const double alpha = float_alpha(t);
        const float cx = float(f.tile.x * WorldGeometry::T + WorldGeometry::T / 2);
        // The label's top starts 50 px above the tile's top; it is 22 px high.
        const float cy = float(f.tile.y * WorldGeometry::T) - 50 + 11 - rise;

        engine::TextStyle st;
        st.font = {"", 14};
        st.color = color_of(f.color, alpha);
        st.outline = 5;
        st.outline_color = {0, 0, 0, float(alpha)};
        st.filter = engine::Filter::linear;
        const engine::Vec2 size = engine::TextPainter::block_size(fonts, st, {f.text});
        // Scales around the label's centre, which this shift keeps in place: with cx = 100 and
        // scale 0.5, 50 + 0.5 * 100 is 100 again.
        canvas.push_transform({{cx * (1 - scale), cy * (1 - scale)}, scale});
        engine::TextPainter::line(canvas, fonts, st, f.text, {cx - size.x / 2, cy - size.y / 2});
        canvas.pop_transform();

        if (f.item <= 0) continue;
        auto icon = ItemIcons::instance().icon(f.item);
        if (!icon) continue;
        const float is = float(0.5 + 0.5 * engine::ease(k, Trans::back, Ease::out));
        // The icon is drawn after the transform is popped, so it follows its own scale. It climbs
        // 68 px against the text's 52, which widens the gap between their centres from 27 px to 43
        // px.
        const float iy = float(f.tile.y * WorldGeometry::T) - 50 - 16 - float(68 * engine::ease(k, Trans::cubic, Ease::out));
        const engine::Vec2 sz = icon->size() * is;
        engine::DrawOptions o;
        o.modulate = {1, 1, 1, float(alpha)};
        const engine::Rect area = ItemSparkle::world_area({cx, iy}, sz);
        // The order makes the layers: backdrop behind the icon, overlay on top of it.
        ItemSparkle::paint(canvas, f.sparkle.backdrop(area));
        canvas.draw_rect(icon, {cx - sz.x / 2, iy - sz.y / 2, sz.x, sz.y}, o);
        ItemSparkle::paint(canvas, f.sparkle.overlay(area));
    }
}

}  // namespace tavri
