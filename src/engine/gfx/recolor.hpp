#pragma once
#include <optional>
#include <string>

#include "engine/core/json.hpp"
#include "engine/gfx/color.hpp"
#include "engine/gfx/image.hpp"

namespace engine {

// The hue/saturation/value recolour that monsters use to make variants of one picture.
// On every visible pixel, in this order:
//   hue      turns added to the hue (0.5 = opposite colour)                 default 0
//   sat      saturation multiplied                                          default 1
//   val      value multiplied                                               default 1
//   val_add  added to the value afterwards                                  default 0
//   tint_hue hue the pixel is pulled toward (turns)                         default 0
//   tint_amt how far it is pulled, 0..1; also lifts grey pixels' saturation
//            toward 0.5 by the same share, so greys take the tint colour   default 0
// Results are clamped to 0..1; alpha is kept.
struct RecolorParams {
    float hue = 0, sat = 1, val = 1, val_add = 0, tint_hue = 0, tint_amt = 0;

    // Parameters present in the record override the defaults; nullopt unless j is a
    // non-empty object. Non-numbers and non-finite numbers keep the default.
    static std::optional<RecolorParams> from_json(const Json& j);
    // Same parameters give the same key.
    std::string key() const;
    Pixel apply(Pixel p) const;
    void apply(Image& img) const;
};

// The other picture maths done on the CPU (there are no shaders in the renderer).
class Recolor {
public:
    // Every visible pixel multiplied per channel, capped at 1; alpha kept.
    static void multiply(Image& img, const Color& tint);
    // Every visible pixel becomes the colour times its brightness
    // l = min((0.3 r + 0.59 g + 0.11 b) * 1.7, 1); alpha kept.
    static void colorize(Image& img, const Color& color);
    // Eye colour: saturated mid-value pixels that are not lips take the eye colour
    // scaled by clamp(value / 0.38, 0.6, 1.5); everything else is left alone.
    static void eyes(Image& img, const Color& eye = {0.18f, 0.42f, 0.69f});
    static Pixel eye_pixel(Pixel p, const Color& eye);
};

}  // namespace engine
