#pragma once
// Everything of the weather that covers the whole screen, bottom to top: the tints, the
// night and the cloud shadows. The tints are one plain fill, at night laid under the
// darkness as one layer with it. At night only a square round the light differs from place
// to place: its picture, a quarter of the square, is laid mirrored four times, and the
// even darkness is filled around it. The light flickers
// through a few sizes: the picture of each is made once, of the darkness at full strength,
// and laid as faint as the night is, so a fade keeps the pictures. The cloud picture is
// turned into a texture once per new picture and slid over the screen as the field drifts.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/gfx/canvas.hpp"
#include "engine/gfx/image.hpp"
#include "engine/gfx/texture.hpp"

namespace tavri {

class WeatherClouds;

class WeatherVeil {
public:
    struct Layers {
        engine::Color tint{0, 0, 0, 0};  // the tints, already stacked
        double night = 0;                // darkness strength; 0 for no night
        engine::Vec2 light;              // centre of the light, screen pixels
        double radius = 0, soft = 0;     // shares of the screen height
        const WeatherClouds* clouds = nullptr;
        double cloud_strength = 0;
        double t = 0;  // the weather's clock, for the clouds' drift
    };
    // Pixels of even darkness round the light's soft edge in its picture.
    static constexpr float LIGHT_MARGIN = 2;

    // `above` laid over `below` (straight alpha).
    static engine::Color stack(engine::Color below, engine::Color above);

    void draw(engine::Canvas& canvas, const Layers& layers, engine::Vec2 screen);

    // What the last draw used: the light's picture and the square it covered (none
    // without night), and the cloud texture (none without clouds).
    const engine::TextureRef& light() const { return light_; }
    const engine::Rect& light_square() const { return square_; }
    const engine::TextureRef& cloud_texture() const { return cloud_tex_; }

private:
    static constexpr size_t MAX_KEPT_LIGHTS = 16;
    // The light's picture: a quarter of its square, `q` pixels a side, of the darkness at
    // `strength`.
    void make_light(const Layers& l, float height, int q, double strength);
    // What the light's picture was made of.
    struct LightKey {
        double strength = 0, radius = 0, soft = 0;
        float height = 0;
        int texels = 0;
        // Alike but for the light's size.
        bool same_veil(const LightKey& o) const { return strength == o.strength && soft == o.soft && height == o.height; }
        bool operator==(const LightKey& o) const { return same_veil(o) && radius == o.radius && texels == o.texels; }
    };
    std::vector<std::pair<LightKey, engine::TextureRef>> lights_;  // one for each size of this veil
    engine::TextureRef light_;
    engine::Rect square_{};
    const WeatherClouds* cloud_src_ = nullptr;
    uint64_t cloud_generation_ = 0;
    engine::TextureRef cloud_tex_;
};

}  // namespace tavri
