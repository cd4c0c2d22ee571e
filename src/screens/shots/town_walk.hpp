#pragma once
// The walk that frame timings are taken on: the character walks the town's main street,
// the busiest part of the map, there and back one cell every eight frames at 60 a second
// while the camera follows, under one weather phase or held halfway through a change of
// phase. The walk sets the wall-clock moment the weather reads; the frame benchmark and
// the game's own --autoplay take the same walk, so their figures compare.
#include <string>
#include <vector>

#include "engine/core/cell.hpp"
#include "engine/core/clock.hpp"
#include "world/weather_settings.hpp"

namespace tavri {

class World;

class TownWalk {
public:
    // "snow", "night", "rain", and the changes "night>rain" and "rain>snow". In this order
    // each one starts from the weather the one before leaves.
    static const std::vector<std::string>& phases();
    static constexpr int FRAMES_PER_CELL = 8;
    static constexpr double FRAME = 1.0 / 60;
    static constexpr int FIRST_X = 12, LAST_X = 60;

    // A wall clock whose time the walk sets; everything else runs on the machine's time.
    class WeatherClock : public engine::Clock {
    public:
        double unix = 0;
        double unix_seconds() const override { return unix; }
    };

    // `near_unix` picks the weather cycle the moments are taken from.
    TownWalk(const WeatherSettings& cfg, std::string phase, double near_unix);

    const std::string& phase() const { return phase_; }
    bool fading() const { return fading_; }
    // The moment the weather sees when the phase's walk begins: a fade starts on the
    // phase it comes from, so a fresh world shows that phase in full.
    double start_moment() const;
    // Seconds the weather needs, from the phase before in the order (or a fresh world),
    // until its weights sway as they are measured.
    double settle_seconds() const;

    // The walk `elapsed` seconds after it began: the cell to stand on and the moment the
    // weather clock shows.
    engine::Cell cell_at(int street_y, double elapsed) const;
    double moment_at(double elapsed) const;
    // Puts the player on its cell and the clock on its moment.
    void apply(World& world, WeatherClock& clock, double elapsed) const;

private:
    WeatherSettings cfg_;
    std::string phase_;
    bool fading_ = false;
    double boundary_ = 0;  // where the phase (or the change) begins
};

}  // namespace tavri
