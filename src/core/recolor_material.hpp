#pragma once
// The hue/saturation/value recolour a monster record asks for ("recolor" object), made
// once per distinct record and shared for the program's life. There are no shaders, so a
// material turns a texture into a recoloured copy, cached per texture.
#include <memory>
#include <string>

#include "engine/core/json.hpp"
#include "engine/gfx/recolor.hpp"
#include "engine/gfx/texture.hpp"

namespace tavri {

class RecolorMaterial {
public:
    // The parameter names a record may set; the others keep the program's defaults.
    static constexpr const char* KEYS[] = {"hue", "sat", "val", "val_add", "tint_hue", "tint_amt"};

    // Null unless p is a non-empty object; equal records (same JSON text) share one material.
    static std::shared_ptr<const RecolorMaterial> material_for(const engine::Json& p);
    static size_t cached_count();

    const engine::RecolorParams& params() const { return params_; }
    // The texture recoloured by this material (cached); a texture without CPU pixels as is.
    engine::TextureRef apply(const engine::TextureRef& tex) const;

    explicit RecolorMaterial(engine::RecolorParams params) : params_(params) {}

private:
    engine::RecolorParams params_;
};

}  // namespace tavri
