#pragma once
// The weather layer over the world view: snow, night and rain in turn, following the wall
// clock so that every peer sees the same phase at the same time. Phases cross-fade; snow
// brings a cold tint and flakes, night a veil with a light around the player, rain a grey
// tint, streaks, drifting cloud shadows and lightning. It holds nothing that is saved or
// sent.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/rng.hpp"
#include "engine/core/signal.hpp"
#include "engine/ui/control.hpp"
#include "world/weather_clouds.hpp"
#include "world/weather_particles.hpp"
#include "world/weather_settings.hpp"
#include "world/weather_veil.hpp"

namespace tavri {

class Weather : public engine::Control {
public:
    static constexpr int LAYER = 5;
    static constexpr engine::Vec2 FOCUS_OFFSET{32, -32};
    static constexpr double FIRST_LIGHTNING = 10;

    // Reads the packaged settings when none are given.
    explicit Weather(std::optional<WeatherSettings> cfg = std::nullopt, uint64_t seed = 0);

    // The target's position on the screen (the player's foot point); the night light is
    // centred on its cell. Unset: the light sits in the middle of the screen.
    std::function<std::optional<engine::Vec2>()> target;
    // The parts of the layer's rectangle to draw (global units). Unset: all of it.
    std::function<std::vector<engine::Rect>(const engine::Rect&)> open_parts;
    engine::Signal<const std::string&> phase_changed;

    std::string status_text() const;
    std::string current_name() const;
    double time_left() const;
    std::string current_phase() const;

    // The frame's update with the screen size it covers.
    void advance(double dt, engine::Vec2 screen);
    void process(double dt) override;
    void draw(engine::Canvas& canvas) override;

    const WeatherSettings& cfg() const { return cfg_; }
    double weight(const std::string& phase) const;
    double t() const { return t_; }
    double flash() const { return flash_; }
    double lightning_countdown() const { return countdown_; }
    engine::Vec2 screen() const { return screen_; }
    engine::Color snow_tint() const { return {0.82f, 0.9f, 1.0f, float(0.1 * weight("snow"))}; }
    engine::Color rain_tint() const { return {0.35f, 0.4f, 0.48f, float(cfg_.rain_tint * weight("rain"))}; }
    // Centre of the night light on the screen, and its radius (share of the height).
    engine::Vec2 light_center() const;
    double light_radius() const;
    bool night_shown() const { return weight("night") > 0.005; }
    bool clouds_shown() const { return weight("rain") > 0.005; }
    const WeatherParticles& particles() const { return particles_; }
    const WeatherClouds& clouds() const { return clouds_; }
    const WeatherVeil& veil() const { return veil_; }

private:
    static engine::Vec2 usable(engine::Vec2 screen);
    size_t index_of(const std::string& phase) const;
    WeatherSettings cfg_;
    std::array<double, 3> weights_{};
    std::string last_;
    double t_ = 0;
    engine::Vec2 screen_{1280, 720};
    engine::Rng rng_;
    WeatherParticles particles_;
    WeatherClouds clouds_;
    WeatherVeil veil_;
    double flash_ = 0;
    double countdown_ = FIRST_LIGHTNING;
};

}  // namespace tavri
