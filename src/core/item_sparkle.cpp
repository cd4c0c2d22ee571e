/*
 * Turns an icon texture and a running clock into lists of shapes, and draws such lists on a
 * canvas. update() comes first in a frame: it reads the icon's marks when the texture changes,
 * decides whether anything shows and advances the clock of enchanted icons. backdrop() and
 * overlay() then only read that state and return shapes ordered from back to front, which paint()
 * draws in sequence. On interface hosts, two child controls share one ItemSparkle, so both layers
 * follow the same clock and marks.
 */
#include "core/item_sparkle.hpp"

#include <algorithm>
#include <cmath>

#include "core/item_icons.hpp"
#include "core/item_sparkle_control.hpp"
#include "engine/core/files.hpp"
#include "engine/core/paths.hpp"
#include "engine/gfx/canvas.hpp"
#include "engine/gfx/font_library.hpp"
#include "engine/ui/control.hpp"

namespace tavri {

using engine::Color;
using engine::Rect;
using engine::Vec2;
using Shape = ItemSparkle::Shape;

namespace {

constexpr float TAU = 6.28318530718f;

std::string font_path() { return engine::data_path("assets/fonts/ui_default.ttf"); }

// Insets by the same amount on each side; the size stops at 0 when the rectangle is too small.
Rect shrunk(const Rect& r, float by) { return {r.x + by, r.y + by, std::max(0.f, r.w - 2 * by), std::max(0.f, r.h - 2 * by)}; }

Shape box(const Rect& r, float radius, Color c) { return {.kind = Shape::Kind::rounded_box, .rect = r, .radius = radius, .color = c}; }
Shape circle(Vec2 at, float radius, Color c) { return {.kind = Shape::Kind::circle, .a = at, .radius = radius, .color = c}; }
Shape line(Vec2 a, Vec2 b, float width, Color c) { return {.kind = Shape::Kind::line, .a = a, .b = b, .width = width, .color = c}; }
Shape text(const std::string& t, Vec2 centre_baseline, int size, Color c) {
    return {.kind = Shape::Kind::text, .a = centre_baseline, .color = c, .text = t, .font_size = size};
}

}  // namespace

ItemSparkle::ItemSparkle(Host host, engine::Rng& rng) : host_(host) {
    // Overlays start at different points of the pulse so a bag does not throb as one.
    t_ = rng.randf() * 10.0;
    // sx and sy place a star, sx also sets its twinkling rate, and phase shifts its start so the
    // stars do not flash together.
    for (Seed& s : seeds_) s = {float(rng.randf()), float(rng.randf()), float(rng.randf() * TAU)};
}

// Looks at direct children only.
bool ItemSparkle::attached(const engine::Control& host) {
    for (const auto& c : host.children())
        if (dynamic_cast<const ItemSparkleControl*>(c.get())) return true;
    return false;
}

// The two controls differ only in their flag and hold the same ItemSparkle through a shared
// pointer, which lives as long as either of them.
void ItemSparkle::attach(engine::Control& host) {
    if (attached(host)) return;
    auto sparkle = std::make_shared<ItemSparkle>(Host::ui);
    host.add_child(std::make_unique<ItemSparkleControl>(sparkle, true));
    host.add_child(std::make_unique<ItemSparkleControl>(sparkle, false));
}

void ItemSparkle::update(double dt, const engine::TextureRef& shown, bool hidden, bool on_screen) {
    // A hidden interface host freezes everything, clock and marks included. World sprites ignore
    // the flag.
    if (host_ == Host::ui && hidden) return;
    uint64_t id = shown ? shown->id() : 0;
    // Marks are looked up only when the texture id changes, with 0 standing for no texture. An
    // unchanged icon costs no registry search per frame.
    if (id != last_tex_) {
        last_tex_ = id;
        const ItemIcons& icons = ItemIcons::instance();
        tier_ = icons.tier_of_tex(shown);
        // Keeps the value a valid index into the five QUAL_BORDER colours.
        quality_ = std::clamp(icons.quality_of_tex(shown), 0, 4);
        enchant_color_ = icons.enchant_color(tier_.second);
        ++redraws_;
    }
    // This pair comes back for no texture and for textures without a registry entry, so plain
    // icons draw nothing.
    if (tier_ == std::pair<int, int>{0, 0}) {
        visible_ = false;
        return;
    }
    visible_ = true;
    if (tier_.second >= 1) {
        t_ += dt;
        // The clock has already moved on, so an icon scrolled back into view continues its pulse
        // in step; only the redraw is saved.
        if (host_ == Host::ui && !on_screen) return;
        ++redraws_;
    }
}

// A 40 by 32 cell at the origin gives a 32 by 32 square starting at x = 4.
Rect ItemSparkle::ui_area(const Rect& host) {
    float side = std::min(host.w, host.h);
    return {host.x + (host.w - side) / 2, host.y + (host.h - side) / 2, side, side};
}

Rect ItemSparkle::world_area(Vec2 origin, Vec2 tex_size) {
    return {origin.x - tex_size.x / 2, origin.y - tex_size.y / 2, tex_size.x, tex_size.y};
}

// An amount of 0 keeps the colour and 1 gives black; lightened moves towards white in the same
// way, so 0.4 lightened by 0.5 is 0.7.
Color ItemSparkle::darkened(Color c, float a) { return {c.r * (1 - a), c.g * (1 - a), c.b * (1 - a), c.a}; }
Color ItemSparkle::lightened(Color c, float a) {
    return {c.r + (1 - c.r) * a, c.g + (1 - c.g) * a, c.b + (1 - c.b) * a, c.a};
}
float ItemSparkle::luma(Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

std::vector<Shape> ItemSparkle::backdrop(const Rect& area) const {
    std::vector<Shape> out;
    if (!visible_) return out;
    // Sizes are written for a 32-wide icon and scaled by this unit: at width 64 it is 2, so the
    // corner radius becomes 9.
    const float u = area.w / 32.f;
    if (host_ == Host::ui) {
        // Tiers 1 to 8 map to indexes 0 to 7; the clamp keeps other values inside the table.
        Color bg = TIER_BG[size_t(std::clamp(tier_.first, 1, 8) - 1)];
        Color bc = QUAL_BORDER[size_t(quality_)];
        float rad = 4.5f * u;
        // The frame is made of filled boxes, each inset further than the last and covering all but
        // the rim of the one below. Changing the order would hide the inner ones.
        out.push_back(box(area, rad, darkened(bc, 0.6f)));
        out.push_back(box(shrunk(area, 0.8f * u), rad, bc));
        float lw = std::max(1.f, 0.8f * u);
        out.push_back(line({area.x + rad, area.y + 1.3f * u}, {area.x + area.w - rad, area.y + 1.3f * u}, lw,
                           lightened(bc, 0.45f)));
        out.push_back(line({area.x + 1.3f * u, area.y + rad}, {area.x + 1.3f * u, area.y + area.h - rad}, lw,
                           lightened(bc, 0.3f)));
        out.push_back(box(shrunk(area, 2.6f * u), 0.7f * rad, darkened(bc, 0.5f)));
        out.push_back(box(shrunk(area, 3.2f * u), 0.7f * rad, darkened(bg, 0.25f)));
        out.push_back(box(shrunk(area, 4.2f * u), 0.6f * rad, bg));
        if (logo()) {
            float side = 0.72f * area.w;
            out.push_back({.kind = Shape::Kind::logo,
                           .rect = {area.x + (area.w - side) / 2, area.y + (area.h - side) / 2, side, side},
                           .color = luma(bg) < 0.55f ? Color{1, 1, 1, LOGO_ALPHA} : Color{0.1f, 0.1f, 0.12f, LOGO_ALPHA}});
        }
    }
    if (tier_.second >= 1) {
        // Swings between 0.1 and 1, so the glow dims but never goes out.
        float pulse = 0.55f + 0.45f * std::sin(2.6f * float(t_));
        Vec2 c{area.x + area.w / 2, area.y + area.h / 2};
        // Six circles shrink from full size to a sixth. Their faint layers overlap towards the
        // middle, which makes a soft glow brightest at the centre.
        for (int k = 0; k < 6; ++k) {
            float f = 1 - k / 6.f;
            out.push_back(circle(c, 0.48f * area.w * f,
                                 enchant_color_.with_alpha((0.07f + 0.06f * pulse) * (1 - 0.5f * f))));
        }
    }
    return out;
}

std::vector<Shape> ItemSparkle::overlay(const Rect& area) const {
    std::vector<Shape> out;
    if (!visible_) return out;
    const float u = area.w / 32.f;
    const bool enchanted = tier_.second >= 1;
    // Narrow cells, world sprites and an unusable font lose only the badges; the sparkles below
    // are still added.
    if (host_ == Host::ui && area.w >= BADGE_MIN_WIDTH && font_loaded()) {
        float cr = 5.2f * u;
        int size = std::max(7, int(std::lround(6.5f * u)));
        std::string numeral = ROMAN[size_t(std::clamp(tier_.first, 1, 8) - 1)];
        // Numerals of three or four letters, such as VIII, use a smaller size to fit the badge: 10
        // instead of 13 at width 64. Neither size drops below 7.
        int numeral_size = numeral.size() <= 2 ? size : std::max(7, int(std::lround(5.0f * u)));
        Vec2 cp{area.x + cr + 0.6f * u, area.y + cr + 0.6f * u};
        out.push_back(circle(cp, cr + 0.8f * u, darkened(QUAL_BORDER[size_t(quality_)], 0.3f)));
        out.push_back(circle(cp, cr, BADGE_FILL));
        // Text is placed by its baseline, so it is moved down by 0.36 of its size to look centred
        // in the circle.
        out.push_back(text(numeral, {cp.x, cp.y + 0.36f * numeral_size}, numeral_size, NUMERAL));
        if (enchanted) {
            Vec2 bp{area.x + area.w - (cr + 0.6f * u), area.y + area.h - (cr + 0.6f * u)};
            out.push_back(circle(bp, cr + 0.8f * u, SILVER_DARK));
            out.push_back(circle(bp, cr, BADGE_FILL));
            out.push_back(text(std::to_string(tier_.second), {bp.x, bp.y + 0.36f * size}, size,
                               lightened(enchant_color_, 0.2f)));
        }
    }
    if (enchanted) {
        Color white_mix = lightened(enchant_color_, 0.45f);
        for (const Seed& s : seeds_) {
            // Cutting off the negative half of the wave leaves each star dark for half its cycle,
            // and the cube sharpens the flash: a sine of 0.5 gives only 0.125.
            float b = std::pow(std::max(std::sin(float(t_) * (1.6f + s.sx) + s.phase), 0.f), 3.f);
            if (b < 0.02f) continue;
            // Keeps star centres within the middle 60 percent of the icon in both directions.
            Vec2 p{area.x + (0.2f + 0.6f * s.sx) * area.w, area.y + (0.2f + 0.6f * s.sy) * area.h};
            float rad = (2.0f + 3.5f * b) * u;
            float lw = std::max(1.f, 1.2f * u);
            out.push_back(circle(p, 0.9f * rad, enchant_color_.with_alpha(0.22f * b)));
            out.push_back(line({p.x - 1.6f * rad, p.y}, {p.x + 1.6f * rad, p.y}, lw, white_mix.with_alpha(b)));
            out.push_back(line({p.x, p.y - 1.6f * rad}, {p.x, p.y + 1.6f * rad}, lw, white_mix.with_alpha(b)));
            out.push_back(circle(p, 0.35f * rad, Color{1, 1, 1, b}));
        }
    }
    return out;
}

// The check runs on the first call and its answer is kept for the rest of the run, whether the
// font was usable or not.
bool ItemSparkle::font_loaded() {
    static const bool ok = [] {
        std::string path = font_path();
        return engine::file_exists(path) && engine::FontLibrary::global().usable(engine::Font{path, 12, false});
    }();
    return ok;
}

// Null when the picture cannot be loaded, and that result is kept too; backdrop() tests for it
// before adding a logo shape.
const engine::TextureRef& ItemSparkle::logo() {
    static const engine::TextureRef tex = []() -> engine::TextureRef {
        auto img = engine::Image::load_png(engine::data_path("assets/tavri128.png"));
        return img ? engine::Texture::from_image(std::move(*img), engine::Filter::linear) : nullptr;
    }();
    return tex;
}

void ItemSparkle::paint(engine::Canvas& canvas, const std::vector<Shape>& shapes) {
    for (const Shape& s : shapes) {
        switch (s.kind) {
        case Shape::Kind::rounded_box: canvas.rounded_box(s.rect, s.radius, s.color); break;
        case Shape::Kind::circle: canvas.fill_circle(s.a, s.radius, s.color); break;
        case Shape::Kind::line: canvas.line(s.a, s.b, s.color, s.width); break;
        case Shape::Kind::logo: {
            engine::DrawOptions o;
            o.modulate = s.color;
            canvas.draw_rect(logo(), s.rect, o);
            break;
        }
        case Shape::Kind::text: {
            auto& fonts = engine::FontLibrary::global();
            engine::Font f{font_path(), s.font_size, true};
            engine::TextureRef t = fonts.render(f, s.text, s.color);
            // Leaves the switch, not the loop: a text that cannot be rendered is skipped and the
            // remaining shapes are still drawn.
            if (!t) break;
            // Converts centre and baseline to the texture's top left corner, rounded to whole
            // pixels so the glyphs stay sharp.
            canvas.draw(t, {std::round(s.a.x - t->width() / 2.f), std::round(s.a.y - fonts.ascent(f))});
            break;
        }
        }
    }
}

}  // namespace tavri
