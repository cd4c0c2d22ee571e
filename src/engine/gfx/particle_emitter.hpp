#pragma once
#include <vector>

#include "engine/core/rng.hpp"
#include "engine/gfx/canvas.hpp"

namespace engine {

// Settings of a particle emitter (weather, sparkles, hit effects).
struct ParticleSettings {
    float rate = 20.f;          // particles per second
    float lifetime = 1.f;       // seconds
    float lifetime_jitter = 0;  // +- seconds
    Rect spawn_area{0, 0, 0, 0};  // relative to the emitter's position
    Vec2 velocity_min{0, -20}, velocity_max{0, -40};
    Vec2 gravity{0, 0};
    float size_start = 4.f, size_end = 1.f;
    std::vector<Color> ramp{{1, 1, 1, 1}, {1, 1, 1, 0}};  // colour over life, evenly spaced
    size_t max_particles = 2000;
    TextureRef texture;  // drawn tinted when set, else a filled square
};

// Simple CPU particles: spawns at a steady rate while emitting, moves them with their
// velocity and gravity, fades them along the colour ramp, drops them when their time is up.
class ParticleEmitter {
public:
    struct Particle {
        Vec2 pos, vel;
        float age = 0, life = 1;
    };
    ParticleSettings settings;
    Vec2 position;
    bool emitting = true;

    explicit ParticleEmitter(ParticleSettings s = {}, uint64_t seed = 1) : settings(std::move(s)), rng_(seed) {}
    void update(double dt);
    // Spawns n particles at once (bursts).
    void burst(int n);
    void draw(Canvas& canvas) const;
    const std::vector<Particle>& particles() const { return particles_; }
    Color color_at(float t) const;

private:
    void spawn();
    std::vector<Particle> particles_;
    Rng rng_;
    double carry_ = 0;
};

}  // namespace engine
