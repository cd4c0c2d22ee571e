#pragma once
// One channel of a music setting or sound effect: a list of audio-table nodes (sound,
// break, list, randomize, with repeats and fades) run one after another. It is stepped
// once a frame and never blocks: waiting for a sound to end, for a pause or for the next
// frame just returns until the condition holds.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.hpp"
#include "engine/core/json.hpp"
#include "engine/core/rng.hpp"

namespace tavri {

// Shared by every channel of one playback; setting `stop` ends them.
struct PlaybackContext {
    bool stop = false;
};
using PlaybackRef = std::shared_ptr<PlaybackContext>;

// What a channel plays on. Freed players (alive false) make their channel end.
struct AudioPlayer {
    double scale = 1.0;  // volume scale taken at the start of each sound node
    bool alive = true;
    engine::VoiceId voice = 0;
    // Fade-in of the current sound: from -60 dB to target_db over fade_len seconds.
    double fade_start = 0.0, fade_len = 0.0, target_db = 0.0;
};
using PlayerRef = std::shared_ptr<AudioPlayer>;

class AudioChannel {
public:
    struct Env {
        engine::AudioBackend& backend;
        engine::Rng& rng;
        // Audio of a base name, null when there is no file.
        std::function<engine::AudioClipRef(const std::string&)> stream;
    };

    AudioChannel(engine::Json nodes, PlaybackRef ctx, PlayerRef player);

    // Runs the channel at time `now` until it has to wait; false once it has ended.
    bool step(double now, Env& env);
    bool ended() const { return ended_; }
    const PlayerRef& player() const { return player_; }
    const PlaybackRef& context() const { return ctx_; }

    // Child picked by weight (`prob`, default 100 / number of children) for a draw r in
    // [0, 1); -1 for an empty list.
    static int pick(const engine::Json& children, double r);
    // Decibel level of a linear volume, floored at 0.0001.
    static double level_db(double linear);

private:
    enum class Phase { rep_check, list_next, after_body };
    struct Frame {
        const engine::Json* node;
        int64_t reps;  // -1: until stopped
        int64_t done = 0;
        Phase phase = Phase::rep_check;
        size_t child = 0;
    };
    enum class Wait { none, voice, until, next_frame };

    bool halted() const { return ctx_->stop || !player_->alive; }
    void start_body(Frame& f, double now, Env& env);
    void start_sound(const engine::Json& node, double now, Env& env);

    engine::Json nodes_;
    PlaybackRef ctx_;
    PlayerRef player_;
    size_t next_top_ = 0;
    std::vector<Frame> stack_;
    Wait wait_ = Wait::none;
    double wait_until_ = 0.0;
    int64_t frame_serial_ = 0, wait_frame_ = 0;
    bool ended_ = false;
};

}  // namespace tavri
