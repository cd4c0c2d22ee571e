#include "screens/shots/town_walk.hpp"

#include <cmath>

#include "world/player_movement.hpp"
#include "world/world.hpp"

namespace tavri {

namespace {
// How far the wall clock stands from a change of phase while a fade is held: close
// enough for the change to be announced as often as a real fade would announce it.
constexpr double SWAY = 0.5;
constexpr double INTO_PHASE = 20;
}  // namespace

const std::vector<std::string>& TownWalk::phases() {
    static const std::vector<std::string> p{"snow", "night", "night>rain", "rain", "rain>snow"};
    return p;
}

TownWalk::TownWalk(const WeatherSettings& cfg, std::string phase, double near_unix)
    : cfg_(cfg), phase_(std::move(phase)) {
    const size_t arrow = phase_.find('>');
    fading_ = arrow != std::string::npos;
    const std::string into = fading_ ? phase_.substr(arrow + 1) : phase_;
    // A whole number of cycles on from the start of the clock shows the same phases.
    const double cycle = cfg_.phase_seconds * double(std::max<size_t>(1, cfg_.order.size()));
    const double base = std::floor(near_unix / cycle) * cycle;
    boundary_ = base + cfg_.moment_in(into, 1) - 1;
}

double TownWalk::start_moment() const { return fading_ ? boundary_ - SWAY : boundary_ + INTO_PHASE; }

double TownWalk::settle_seconds() const {
    // A fade is held between three and five eighths of the way: it first goes a quarter
    // and a half of the fade in, then sways a quarter each way.
    return fading_ ? cfg_.fade_seconds * 0.375 : cfg_.fade_seconds + SWAY;
}

double TownWalk::moment_at(double elapsed) const {
    if (!fading_) return boundary_ + INTO_PHASE + elapsed;
    const double quarter = cfg_.fade_seconds / 4, settle = settle_seconds();
    if (elapsed < settle) return boundary_ + SWAY;
    const auto k = int64_t(std::floor((elapsed - settle) / quarter));
    return k % 2 == 0 ? boundary_ + SWAY : boundary_ - SWAY;
}

engine::Cell TownWalk::cell_at(int street_y, double elapsed) const {
    const int span = LAST_X - FIRST_X;
    const auto cells = int64_t(std::floor(elapsed / (FRAMES_PER_CELL * FRAME) + 1e-9));
    const int step = int(cells % (2 * span));
    return {step < span ? FIRST_X + step : LAST_X - (step - span), street_y};
}

void TownWalk::apply(World& world, WeatherClock& clock, double elapsed) const {
    const engine::Cell c = cell_at(world.map().start.y, elapsed);
    if (c != world.movement().tile_pos) world.movement().place(c);
    clock.unix = moment_at(elapsed);
}

}  // namespace tavri
