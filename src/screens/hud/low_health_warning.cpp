/*
 * Turns a low-health flag into a pulsing glow and a repeating sound. update advances a clock,
 * period and strength turn that clock into an opacity, and draw applies it to a glow texture.
 * Starting the clip resets the clock, which keeps the pulse in step with the sound.
 */
#include "screens/hud/low_health_warning.hpp"

#include <algorithm>
#include <cmath>

#include "core/sound.hpp"
#include "engine/gfx/image.hpp"

namespace tavri {

namespace {

constexpr int GLOW_W = 160, GLOW_H = 90;

double smoothstep(double e0, double e1, double x) {
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

}  // namespace

LowHealthWarning::LowHealthWarning(std::function<void(const std::string&)> say) : say_(std::move(say)) {
    name = "LowHealthWarning";
    mouse_filter = MouseFilter::ignore;
    visible = false;
}

LowHealthWarning::~LowHealthWarning() { stop_sound(); }

bool LowHealthWarning::is_low(double hp, double hp_max, bool alive) {
    // Testing hp_max first avoids a division by zero. The limit itself is not low: 25 of 100 gives
    // false, 24 gives true.
    return alive && hp_max > 0 && hp / hp_max < LOW_HP_RATIO;
}

double LowHealthWarning::beat(double phase) {
    // Each pulse is a bell curve that reaches 1 at its own phase. The second peaks at 0.75, so
    // strength swings between about 0.3 and 0.85.
    auto pulse = [phase](double at) {
        const double x = (phase - at) / 0.07;
        return std::exp(-x * x);
    };
    return std::max(pulse(0.08), 0.75 * pulse(0.32));
}

double LowHealthWarning::period() const {
    if (!clip_) return NO_SOUND_PERIOD;
    return std::max(MIN_PERIOD, clip_->length());
}

double LowHealthWarning::strength() const {
    const double p = period();
    return 0.3 + 0.55 * beat(std::fmod(elapsed_, p) / p);
}

double LowHealthWarning::glow_at(double u, double v) {
    // Widening x makes the sides glow more than the top: the centre gives 0, the middle of the
    // left edge about 0.45, a corner about 0.94.
    const double dx = (u - 0.5) * 1.6, dy = v - 0.5;
    const double s = smoothstep(0.48, 1.0, std::sqrt(dx * dx + dy * dy));
    return s * s;
}

void LowHealthWarning::stop_sound() {
    if (voice_) Sound::instance().backend().stop(voice_);
    voice_ = 0;
}

void LowHealthWarning::update(double dt, bool low) {
    if (low != low_) {
        low_ = low;
        elapsed_ = 0;
        if (low) {
            if (say_) say_(LINE);
        } else {
            stop_sound();
        }
    }
    visible = low_;
    if (!low_) return;
    elapsed_ += dt;
    if (!sound_tried_) {
        // Set before the lookup so that a missing clip is not looked up again each frame; the glow
        // then beats at NO_SOUND_PERIOD.
        sound_tried_ = true;
        clip_ = Sound::instance().stream(SOUND);
    }
    engine::AudioBackend& audio = Sound::instance().backend();
    if (clip_ && !(voice_ && audio.is_playing(voice_))) {
        // Converts the linear volume to decibels: 0.5 gives about -6. The floor of 0.0001 gives
        // -80 and keeps log10 away from zero.
        const double db = 20 * std::log10(std::max(Sound::instance().sfx_volume(), 0.0001));
        voice_ = audio.play(clip_, db);
        // The pulse follows the sound from its start.
        elapsed_ = 0;
    }
}

void LowHealthWarning::draw(engine::Canvas& canvas) {
    if (!low_) return;
    // The texture is built once, on the first draw while low. Only the strength changes between
    // frames, and that goes in through modulate.
    if (!glow_) {
        engine::Image img(GLOW_W, GLOW_H);
        const engine::Pixel base = engine::Pixel::from(GLOW);
        for (int y = 0; y < GLOW_H; ++y)
            for (int x = 0; x < GLOW_W; ++x) {
                engine::Pixel p = base;
                p.a = uint8_t(std::lround(255 * glow_at((x + 0.5) / GLOW_W, (y + 0.5) / GLOW_H)));
                img.set(x, y, p);
            }
        glow_ = engine::Texture::from_image(std::move(img), engine::Filter::linear);
    }
    engine::DrawOptions o;
    o.modulate = {1, 1, 1, float(strength())};
    canvas.draw_rect(glow_, global_rect(), o);
}

}  // namespace tavri
