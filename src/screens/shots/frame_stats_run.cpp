/*
 * Turns per-frame timings into printed reports and, with autoplay, drives the game through a timed
 * walk under each weather phase. Everything runs from frame_done: it watches for the title scene,
 * then either sums up plain play or, once enter_world has changed the scene, passes world frames
 * to walk. walk lets a phase settle, measures it, reports it and goes on through begin_phase until
 * the last phase quits the tree. Once finished_ is set no more frames are timed in either mode.
 */
#include "screens/shots/frame_stats_run.hpp"

#include <algorithm>

#include "core/loading_scene.hpp"
#include "engine/ui/window_stack.hpp"
#include "screens/client_shell.hpp"
#include "screens/title/main_menu.hpp"
#include "screens/shots/world_shots.hpp"
#include "world/weather.hpp"
#include "world/world.hpp"

namespace tavri {

FrameStatsRun::FrameStatsRun(ClientShell& shell, Options options, std::string renderer, engine::Vec2 window,
                             std::FILE* out)
    : shell_(shell), opt_(options), renderer_(std::move(renderer)), window_(window), out_(out) {}

// The engine holds a pointer to the member clock_, so it must let go of it before this object is
// gone. Without autoplay the clock was never replaced and nothing is undone.
FrameStatsRun::~FrameStatsRun() {
    if (clock_set_) engine::set_clock(nullptr);
}

std::string FrameStatsRun::walking() const { return walk_ && !finished_ ? walk_->phase() : ""; }

void FrameStatsRun::header() {
    if (header_done_) return;
    header_done_ = true;
    std::fprintf(out_, "frame-stats: renderer %s, window %dx%d; a frame's time is its input, update, drawing and "
                       "presenting, without the wait for the frame cap\n",
                 renderer_.c_str(), int(window_.x), int(window_.y));
    std::fflush(out_);
}

void FrameStatsRun::report(const std::string& what, const engine::FrameTimes& t, double seconds) {
    header();
    const double p50 = t.p50();
    // The rate comes from the median: 4 ms gives 250 fps. A median of 0 prints 0 fps instead of
    // dividing by zero.
    std::fprintf(out_, "frame-stats: %s: %zu frames in %.1f s, frame time p50 %.2f ms (%.0f fps), p99 %.2f ms, max %.2f ms\n",
                 what.c_str(), t.count(), seconds, p50, p50 > 0 ? 1000 / p50 : 0.0, t.p99(), t.max());
    std::fflush(out_);
}

void FrameStatsRun::frame_done(double work_ms, double dt, double since_start) {
    engine::Node* scene = shell_.tree().current_scene();
    // Watched for after the play figures too: a slow start may outlast the seconds asked for.
    if (!title_seen_ && dynamic_cast<MainMenu*>(scene)) {
        title_seen_ = true;
        header();
        std::fprintf(out_, "frame-stats: first title frame %.2f s after start (%.2f s of it the loading pause)\n",
                     since_start, LoadingScene::PAUSE);
        std::fflush(out_);
        if (opt_.autoplay) enter_world();
    }
    if (finished_) return;
    if (!opt_.autoplay) {
        play_.add(work_ms);
        played_ += dt;
        // Added-up steps can land a hair under the target, as 300 steps of 1/60 s may for 5 s; the
        // small tolerance saves waiting one more frame.
        if (played_ >= opt_.seconds - 1e-9) {
            report("play", play_, played_);
            finished_ = true;
        }
        return;
    }
    // After the scene change, frames count only when the current scene is a built World with
    // weather, which begin_phase reads without a check.
    if (entered_)
        if (auto* w = dynamic_cast<World*>(scene); w && w->built() && w->weather()) walk(*w, work_ms, dt);
}

void FrameStatsRun::enter_world() {
    entered_ = true;
    walk_ = std::make_unique<TownWalk>(WeatherSettings::load(), TownWalk::phases().front(),
                                       engine::clock().unix_seconds());
    // The world starts with the first phase in full.
    clock_.unix = walk_->start_moment();
    // The clock gets its start moment before it is installed, so its first reader already sees the
    // phase's time. The real time was read above, while the engine's own clock was still in place.
    engine::set_clock(&clock_);
    clock_set_ = true;
    shell_.tree().root().set_meta("current_char", WorldShots::sample_character());
    shell_.tree().change_scene("scenes/world");
}

void FrameStatsRun::begin_phase(size_t i, World& world) {
    phase_ = i;
    walk_ = std::make_unique<TownWalk>(world.weather()->cfg(), TownWalk::phases()[i], clock_.unix);
    elapsed_ = measured_ = 0;
    measuring_ = false;
    phase_times_.clear();
}

void FrameStatsRun::walk(World& world, double work_ms, double dt) {
    // Tested before the flag is set further down, so the frame that ends the settling is not
    // itself timed.
    if (measuring_) {
        phase_times_.add(work_ms);
        all_times_.add(work_ms);
        measured_ += dt;
        all_seconds_ += dt;
        if (measured_ >= opt_.seconds - 1e-9) {
            report(walk_->phase(), phase_times_, measured_);
            if (phase_ + 1 < TownWalk::phases().size()) {
                // This swaps walk_ and zeroes elapsed_, so the lines below already serve the new
                // phase, with this frame's dt as its first settling time.
                begin_phase(phase_ + 1, world);
            } else {
                report("every phase", all_times_, all_seconds_);
                finished_ = true;
                shell_.tree().quit(0);
                return;
            }
        }
    }
    elapsed_ += dt;
    if (!measuring_ && elapsed_ >= walk_->settle_seconds()) {
        // The first-run letter and anything else opened is put away: the world is timed
        // with its head-up display alone.
        world.windows().close_all();
        measuring_ = true;
    }
    walk_->apply(world, clock_, elapsed_);
}

}  // namespace tavri
