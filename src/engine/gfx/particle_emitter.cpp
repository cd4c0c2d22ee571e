/*
 * Moves, ages and drops particles, then spawns new ones from a fractional count carried between
 * updates. Both the steady rate and burst() go through spawn(), which holds the limit on their
 * number. draw() works out size and colour from age / life, so neither is stored.
 */
#include "engine/gfx/particle_emitter.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

void ParticleEmitter::spawn() {
    // At the limit new particles are dropped, not queued.
    if (particles_.size() >= settings.max_particles) return;
    const auto& s = settings;
    auto between = [&](float a, float b) { return a + (b - a) * float(rng_.randf()); };
    Particle p;
    p.pos = position + Vec2{s.spawn_area.x + s.spawn_area.w * float(rng_.randf()),
                            s.spawn_area.y + s.spawn_area.h * float(rng_.randf())};
    p.vel = {between(s.velocity_min.x, s.velocity_max.x), between(s.velocity_min.y, s.velocity_max.y)};
    // The lower bound keeps a large jitter from giving a life of zero, by which draw() would
    // divide.
    p.life = std::max(0.01f, s.lifetime + between(-s.lifetime_jitter, s.lifetime_jitter));
    particles_.push_back(p);
}

void ParticleEmitter::burst(int n) {
    for (int i = 0; i < n; ++i) spawn();
}

void ParticleEmitter::update(double dt) {
    // Written this way round, the test turns away NaN as well.
    if (!(dt > 0)) return;
    float fdt = float(dt);
    for (Particle& p : particles_) {
        p.vel += settings.gravity * fdt;
        p.pos += p.vel * fdt;
        p.age += fdt;
    }
    // Dropped before spawning, so the expired ones free their places for this update's new ones.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.life; }),
                     particles_.end());
    if (emitting && settings.rate > 0) {
        // At 20 a second and steps of 0.016, carry_ grows by 0.32: the fourth step reaches 1.28,
        // spawns one and keeps 0.28.
        carry_ += dt * settings.rate;
        // The small epsilon keeps 10 steps of 0.1 from adding up to 0.99999.
        int n = int(std::min(carry_ + 1e-9, double(settings.max_particles)));
        carry_ = std::min(carry_ - n, 1.0);  // a long frame does not leave a backlog of bursts
        burst(n);
    }
}

Color ParticleEmitter::color_at(float t) const {
    const auto& r = settings.ramp;
    if (r.empty()) return {1, 1, 1, 1};
    if (r.size() == 1) return r[0];
    t = std::clamp(t, 0.f, 1.f) * float(r.size() - 1);
    // At t = 1 the index would be the last colour; held one lower, i + 1 stays in range and the
    // blend reaches its end. With three colours, t = 0.75 becomes 1.5, halfway from r[1] to r[2].
    size_t i = std::min(size_t(t), r.size() - 2);
    return r[i].lerp(r[i + 1], t - float(i));
}

void ParticleEmitter::draw(Canvas& canvas) const {
    for (const Particle& p : particles_) {
        float t = p.age / p.life;
        float size = settings.size_start + (settings.size_end - settings.size_start) * t;
        Color c = color_at(t);
        Rect r{p.pos.x - size / 2, p.pos.y - size / 2, size, size};
        if (settings.texture) {
            DrawOptions o;
            o.modulate = c;
            canvas.draw_rect(settings.texture, r, o);
        } else {
            canvas.fill_rect(r, c);
        }
    }
}

}  // namespace engine
