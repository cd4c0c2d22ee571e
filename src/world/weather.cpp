/*
 * Drives the weather layer from two clocks: wall time picks the phase, while added-up frame time
 * moves everything on the screen. Each advance shifts the phase weights, then steps the particles,
 * the lightning and the cloud picture with them. Drawing reads the same weights, so tints, veil
 * and particles fade together.
 */
#include "world/weather.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/clock.hpp"
#include "world/weather_darkness.hpp"

namespace tavri {

// A seed of 0 means one is drawn from the global generator.
Weather::Weather(std::optional<WeatherSettings> cfg, uint64_t seed)
    : cfg_(cfg ? std::move(*cfg) : WeatherSettings::load()), rng_(seed ? seed : engine::global_rng().next_u64()) {
    name = "weather";
    mouse_filter = MouseFilter::ignore;
    set_anchors_preset(Preset::full_rect);
    // The phase of this moment shows at once: no fade when the layer starts.
    last_ = current_phase();
    weights_[index_of(last_)] = 1;
    particles_.make(screen_, cfg_.snow_count, cfg_.rain_count, rng_);
}

size_t Weather::index_of(const std::string& phase) const {
    const auto& p = WeatherSettings::phases();
    // An unknown name gives the length of the list, which is why weight() checks the index before
    // using it.
    return size_t(std::find(p.begin(), p.end(), phase) - p.begin());
}

std::string Weather::current_phase() const { return cfg_.phase_at(engine::clock().unix_seconds()); }
std::string Weather::current_name() const { return WeatherSettings::display_name(current_phase()); }
double Weather::time_left() const { return cfg_.time_left_at(engine::clock().unix_seconds()); }

std::string Weather::status_text() const {
    const std::string name = current_name();
    if (cfg_.forced()) return name;
    // Clamped: a phase length from the file could exceed any whole number.
    const auto left = int64_t(std::clamp(std::ceil(time_left()), 0.0, 1e15));
    char buf[64];
    // Seconds were rounded up, so 125.2 left is 126 and shows as 2:06.
    std::snprintf(buf, sizeof buf, " (sisa %lld:%02lld)", static_cast<long long>(left / 60),
                  static_cast<long long>(left % 60));
    return name + buf;
}

double Weather::weight(const std::string& phase) const {
    const size_t i = index_of(phase);
    return i < weights_.size() ? weights_[i] : 0;
}

engine::Vec2 Weather::usable(engine::Vec2 s) { return s.x < 16 || s.y < 16 ? engine::Vec2{1280, 720} : s; }

engine::Vec2 Weather::light_center() const {
    // A target may be set and still have no position; the light then falls back to the middle as
    // well.
    if (target)
        if (auto p = target()) return *p + FOCUS_OFFSET;
    return screen_ / 2;
}

double Weather::light_radius() const { return cfg_.light_radius * WeatherDarkness::stepped_flicker(t_); }

void Weather::process(double dt) { advance(dt, size()); }

void Weather::advance(double dt, engine::Vec2 screen) {
    t_ += dt;
    screen_ = usable(screen);
    const std::string now = current_phase();
    if (now != last_) {
        last_ = now;
        // Listeners hear of the new phase as its fade begins, before the weights have moved.
        phase_changed.emit(WeatherSettings::display_name(now));
    }
    // With a fade of 4 seconds, a frame of 0.1 seconds moves each weight by 0.025, so a full
    // change takes 40 such frames.
    const double step = dt / cfg_.fade_seconds;
    const size_t cur = index_of(now);
    for (size_t i = 0; i < weights_.size(); ++i)
        weights_[i] = i == cur ? std::min(1.0, weights_[i] + step) : std::max(0.0, weights_[i] - step);

    const double snow = weight("snow"), rain = weight("rain");
    particles_.update(dt, t_, screen_, snow, rain, rng_);

    // The flash fades before a new strike is set, so the strike's own frame shows it at full
    // strength; 0.28 is gone after about a third of a second.
    flash_ = std::max(0.0, flash_ - 0.9 * dt);
    // The countdown stands still in weaker rain and resumes from where it was.
    if (rain > 0.8 && cfg_.lightning) {
        countdown_ -= dt;
        if (countdown_ <= 0) {
            flash_ = 0.28;
            countdown_ = rng_.randf_range(8, 20);
        }
    }
    // Hidden (inside a dungeon) nothing of the clouds is seen: no picture is made.
    if (clouds_shown() && visible)
        clouds_.update(WeatherClouds::params_of(cfg_), t_, screen_, cfg_.cloud_resolution, rain, flash_);
}

void Weather::draw(engine::Canvas& canvas) {
    const engine::Rect r = global_rect();
    const engine::Vec2 s = r.w >= 16 && r.h >= 16 ? r.size() : screen_;
    canvas.push_transform({r.pos(), 1.f});
    WeatherVeil::Layers l;
    l.tint = WeatherVeil::stack(snow_tint(), rain_tint());
    if (night_shown()) {
        l.night = cfg_.night_strength * weight("night");
        l.light = light_center();
        l.radius = light_radius();
        l.soft = cfg_.light_soft;
    }
    if (clouds_shown()) {
        l.clouds = &clouds_;
        l.cloud_strength = weight("rain");
    }
    l.t = t_;
    // Every part draws the whole layer under its own clip, so the picture lines up across the
    // parts.
    for (const engine::Rect& part : open_parts ? open_parts(r) : std::vector<engine::Rect>{r}) {
        // Parts come in global units, but the origin now sits at the layer's corner: a part at
        // (110, 50) of a layer at (100, 40) is clipped from (10, 10).
        canvas.push_clip({part.pos() - r.pos(), part.size()});
        veil_.draw(canvas, l, s);
        particles_.draw(canvas, weight("snow"), weight("rain"));
        if (flash_ > 0) canvas.fill_rect({0, 0, s.x, s.y}, {0.9f, 0.93f, 1.0f, float(flash_)});
        canvas.pop_clip();
    }
    canvas.pop_transform();
}

}  // namespace tavri
