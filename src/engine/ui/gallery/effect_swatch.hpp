#pragma once
#include "engine/gfx/particle_emitter.hpp"
#include "engine/ui/control.hpp"

namespace engine {

// The gallery's picture effects: one creature picture with recoloured variants (hue
// turn, tint, darker value) and two particle emitters (embers rising, sparkles falling),
// run for a while before the picture is taken so they are in full flow.
class EffectSwatch : public Control {
public:
    EffectSwatch();
    void process(double dt) override;
    void draw(Canvas& canvas) override;
    // Runs the emitters ahead by `seconds`.
    void warm_up(double seconds);

private:
    ParticleEmitter embers_, sparkles_;
};

}  // namespace engine
