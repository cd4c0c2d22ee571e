/*
 * Plays a tree of JSON nodes as a small state machine, advanced by one step call per frame. An
 * explicit stack of frames stands in for recursion: step pushes a frame for a top-level node,
 * start_body acts on it, and lists and random choices push their children on top. Whatever takes
 * time records a wait, which the next step tests before it touches the stack. The playback context
 * and the player are shared pointers, so a stop flag or a dead player set from outside is noticed
 * here on a later step.
 */
#include "core/audio_channel.hpp"

#include <algorithm>
#include <cmath>

namespace tavri {

using engine::Json;

namespace {

constexpr double FADE_FLOOR_DB = -60.0;

std::string node_type(const Json& n) { return engine::json_str(n, "t", ""); }

// [min, max] of a node key; (0, 0) when it is not a pair of numbers.
std::pair<double, double> range(const Json& n, const char* key) {
    const Json& r = engine::json_array(n, key);
    if (r.size() < 2) return {0.0, 0.0};
    return {engine::to_num(r[0], 0.0), engine::to_num(r[1], 0.0)};
}

}  // namespace

AudioChannel::AudioChannel(Json nodes, PlaybackRef ctx, PlayerRef player)
    : nodes_(nodes.is_array() ? std::move(nodes) : Json::array()), ctx_(std::move(ctx)), player_(std::move(player)) {}

// Full volume 1.0 gives 0 dB and 0.5 about -6 dB; the floor keeps log10 away from zero and ends at
// -80 dB.
double AudioChannel::level_db(double linear) { return 20.0 * std::log10(std::max(linear, 0.0001)); }

int AudioChannel::pick(const Json& children, double r) {
    if (!children.is_array() || children.empty()) return -1;
    const double even = 100.0 / static_cast<double>(children.size());
    std::vector<double> w;
    double total = 0.0;
    for (const Json& c : children) {
        w.push_back(engine::json_num(c, "prob", even));
        total += w.back();
    }
    // Walks the weights until the scaled draw is used up: with weights 30 and 70, r = 0.5 leaves
    // 50, then 20, then -50, so index 1 wins.
    double left = r * total;
    for (size_t i = 0; i < w.size(); ++i) {
        left -= w[i];
        if (left <= 0.0) return static_cast<int>(i);
    }
    // Catches a remainder left by rounding after the last weight.
    return static_cast<int>(w.size()) - 1;
}

void AudioChannel::start_sound(const Json& node, double now, Env& env) {
    engine::AudioClipRef clip = env.stream(engine::json_str(node, "file", ""));
    if (!clip || !player_->alive) return;  // skipped: takes no time
    auto [lo, hi] = range(node, "vol");
    double v = env.rng.randf_range(lo, hi) / 100.0;
    double level = level_db(v * player_->scale);
    double fade = engine::json_num(node, "fade", 0.0);
    player_->target_db = level;
    player_->fade_start = now;
    player_->fade_len = fade > 0.0 ? fade : 0.0;
    // The old voice must be stopped before its handle is overwritten, or nothing here could stop
    // it later.
    if (player_->voice) env.backend.stop(player_->voice);
    // A fading sound starts at the floor because step raises the volume only from its next call
    // on.
    player_->voice = env.backend.play(clip, fade > 0.0 ? FADE_FLOOR_DB : level);
    if (player_->voice) wait_ = Wait::voice;
}

void AudioChannel::start_body(Frame& f, double now, Env& env) {
    const Json& n = *f.node;
    std::string type = node_type(n);
    // Set before any push, since push_back may reallocate the stack and leave f dangling.
    f.phase = Phase::after_body;
    if (type == "sound") {
        start_sound(n, now, env);
    } else if (type == "break") {
        auto [lo, hi] = range(n, "len");
        wait_ = Wait::until;
        wait_until_ = now + std::max(0.0, env.rng.randf_range(lo, hi));
    } else if (type == "list") {
        f.child = 0;
        f.phase = Phase::list_next;
    } else if (type == "randomize") {
        const Json& kids = engine::json_array(n, "c");
        int i = pick(kids, env.rng.randf());
        if (i >= 0) stack_.push_back(Frame{&kids[static_cast<size_t>(i)], engine::json_int(kids[static_cast<size_t>(i)], "rep", 1)});
    }
}

bool AudioChannel::step(double now, Env& env) {
    if (ended_) return false;
    ++frame_serial_;
    // A fading sound moves linearly in decibels toward its level.
    if (player_->voice && player_->fade_len > 0.0 && env.backend.is_playing(player_->voice)) {
        // With a target of -10 dB and a 2 second fade, one second in gives t = 0.5 and -35 dB.
        double t = std::clamp((now - player_->fade_start) / player_->fade_len, 0.0, 1.0);
        env.backend.set_volume_db(player_->voice, FADE_FLOOR_DB + (player_->target_db - FADE_FLOOR_DB) * t);
    }
    // Bounded so a table of nodes that take no time cannot spin within one frame.
    for (int guard = 0; guard < 10000; ++guard) {
        switch (wait_) {
            case Wait::voice:
                if (!halted() && env.backend.is_playing(player_->voice)) return true;
                // A stopped playback silences its sound at once.
                if (halted()) env.backend.stop(player_->voice);
                break;
            case Wait::until:
                if (now < wait_until_) return true;
                break;
            case Wait::next_frame:
                if (frame_serial_ == wait_frame_) return true;
                break;
            case Wait::none: break;
        }
        wait_ = Wait::none;

        if (stack_.empty()) {
            if ((next_top_ > 0 && ctx_->stop) || !player_->alive || next_top_ >= nodes_.size()) {
                ended_ = true;
                return false;
            }
            const Json& n = nodes_[next_top_++];
            stack_.push_back(Frame{&n, engine::json_int(n, "rep", 1)});
            continue;
        }
        Frame& f = stack_.back();
        switch (f.phase) {
            case Phase::rep_check:
                // A negative count repeats until halted, and 0 skips the body altogether.
                if ((f.reps >= 0 && f.done >= f.reps) || halted()) {
                    stack_.pop_back();
                    continue;
                }
                start_body(f, now, env);
                continue;
            case Phase::list_next: {
                const Json& kids = engine::json_array(*f.node, "c");
                if ((f.child > 0 && halted()) || f.child >= kids.size()) {
                    f.phase = Phase::after_body;
                    continue;
                }
                // child is advanced before the push, which may invalidate f; the list resumes with
                // the next child once this frame is popped.
                const Json& kid = kids[f.child++];
                stack_.push_back(Frame{&kid, engine::json_int(kid, "rep", 1)});
                continue;
            }
            case Phase::after_body:
                ++f.done;
                f.phase = Phase::rep_check;
                if (f.reps < 0 && !halted()) {
                    // A forever node runs at most once per frame.
                    wait_ = Wait::next_frame;
                    wait_frame_ = frame_serial_;
                }
                continue;
        }
    }
    return true;
}

}  // namespace tavri
