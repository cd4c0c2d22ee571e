/*
 * Shows recoloured copies of one creature in a row, with two particle emitters to their right.
 * process() advances both emitters and draw() only paints their current state, so a still picture
 * needs warm_up() first or the emitters have had no time to run.
 */
#include "engine/ui/gallery/effect_swatch.hpp"

#include "engine/gfx/color.hpp"
#include "engine/gfx/material_cache.hpp"
#include "engine/gfx/recolor.hpp"
#include "engine/ui/gallery/gallery_art.hpp"

namespace engine {

namespace {
ParticleSettings ember_settings() {
    ParticleSettings s;
    s.rate = 40;
    s.lifetime = 1.4f;
    s.lifetime_jitter = 0.3f;
    s.spawn_area = {-14, -4, 28, 8};
    s.velocity_min = {-12, -70};
    s.velocity_max = {12, -40};
    s.gravity = {0, -10};
    s.size_start = 7;
    s.size_end = 2;
    s.ramp = {rgb_hex(0xfbf236), rgb_hex(0xdf7126), rgb_hex(0xac3232), rgb_hex(0x45283c, 0)};
    s.texture = GalleryArt::spark();
    return s;
}

ParticleSettings sparkle_settings() {
    ParticleSettings s;
    s.rate = 25;
    s.lifetime = 1.6f;
    s.spawn_area = {-40, -30, 80, 10};
    s.velocity_min = {-6, 10};
    s.velocity_max = {6, 30};
    s.gravity = {0, 8};
    s.size_start = 4;
    s.size_end = 4;
    s.ramp = {rgb_hex(0xcbdbfc, 0), rgb_hex(0xffffff), rgb_hex(0x5fcde4), rgb_hex(0x5fcde4, 0)};
    return s;
}
}  // namespace

EffectSwatch::EffectSwatch() : embers_(ember_settings(), 7), sparkles_(sparkle_settings(), 11) {
    custom_minimum_size = {360, 96};
    mouse_filter = MouseFilter::ignore;
}

void EffectSwatch::process(double dt) {
    embers_.update(dt);
    sparkles_.update(dt);
}

void EffectSwatch::warm_up(double seconds) {
    // Takes many short steps through process() instead of one long one, so the emitters go through
    // the same motion as at 60 frames a second; 2 seconds is about 120 steps. Zero or less does
    // nothing.
    for (double t = 0; t < seconds; t += 1.0 / 60) process(1.0 / 60);
}

void EffectSwatch::draw(Canvas& canvas) {
    Vec2 o = global_position();
    TextureRef base = GalleryArt::creature();
    struct Variant {
        const char* key;
        RecolorParams p;
    } variants[] = {
        {"plain", {}},
        {"hue", {0.55f}},
        {"tint", {0, 1, 1, 0, 0.02f, 0.85f}},
        {"dark", {0.75f, 1.2f, 0.55f}},
    };
    float x = o.x;
    for (const Variant& v : variants) {
        TextureRef t = MaterialCache::global().get(base, v.p.key(), [&](Image& img) { v.p.apply(img); });
        canvas.draw(t, {x, o.y + 8});
        // The pictures are 64 wide, but the creature leaves 10 clear pixels at each side, so the
        // overlap of 4 hides nothing.
        x += 60;
    }
    // Emitters draw in their own coordinates; move them onto the swatch.
    canvas.push_transform({{o.x + 290, o.y + 80}, 1});
    embers_.draw(canvas);
    // Popped before the next push, since both offsets are counted from the swatch's corner and
    // would otherwise add up.
    canvas.pop_transform();
    canvas.push_transform({{o.x + 290, o.y + 40}, 1});
    sparkles_.draw(canvas);
    canvas.pop_transform();
}

}  // namespace engine
