#pragma once
// What --frame-stats and --autoplay add to the game's own loop. The program hands it,
// after each presented frame, what that frame's work took (input, update, drawing and
// presenting, without the wait of the frame cap) and the time since the frame before;
// it prints the renderer, the window size, when the first title frame showed and the
// frame times. With autoplay, once the title shows, the sample character enters the world
// and takes the town walk under each weather phase in turn: each phase first settles
// (unmeasured), then is timed for the given seconds; after the last one the game ends.
#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/frame_times.hpp"
#include "engine/core/vec2.hpp"
#include "screens/shots/town_walk.hpp"

namespace tavri {

class ClientShell;
class World;

class FrameStatsRun {
public:
    static constexpr double AUTOPLAY_SECONDS = 5;

    struct Options {
        double seconds = AUTOPLAY_SECONDS;  // timed per report (per phase with autoplay)
        bool autoplay = false;
    };
    FrameStatsRun(ClientShell& shell, Options options, std::string renderer, engine::Vec2 window,
                  std::FILE* out = stdout);
    ~FrameStatsRun();
    FrameStatsRun(const FrameStatsRun&) = delete;
    FrameStatsRun& operator=(const FrameStatsRun&) = delete;

    // After a presented frame; `since_start` is the program's age in seconds.
    void frame_done(double work_ms, double dt, double since_start);
    bool finished() const { return finished_; }
    // The phase being walked ("" before the walk or after it).
    std::string walking() const;

private:
    void header();
    void report(const std::string& what, const engine::FrameTimes& t, double seconds);
    void enter_world();
    void walk(World& world, double work_ms, double dt);
    void begin_phase(size_t i, World& world);

    ClientShell& shell_;
    Options opt_;
    std::string renderer_;
    engine::Vec2 window_;
    std::FILE* out_;
    bool title_seen_ = false, header_done_ = false, entered_ = false, finished_ = false;
    // Plain play: one report after the given seconds.
    engine::FrameTimes play_;
    double played_ = 0;
    // Autoplay: the walk of the current phase, its clock and its timings.
    TownWalk::WeatherClock clock_;
    bool clock_set_ = false;
    std::unique_ptr<TownWalk> walk_;
    size_t phase_ = 0;
    double elapsed_ = 0, measured_ = 0;
    bool measuring_ = false;
    engine::FrameTimes phase_times_, all_times_;
    double all_seconds_ = 0;
};

}  // namespace tavri
