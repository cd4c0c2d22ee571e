#pragma once
#include <cstdint>
#include <string>

#include "engine/audio/audio_clip.hpp"

namespace engine {

// Handle of one sound being played; 0 means "nothing".
using VoiceId = uint64_t;

// What the game's sound service drives: load clips (cached by path), start them on a
// voice with a volume in decibels, change that volume while it plays (fades), ask whether
// it still plays, stop it. One voice at a time may be streamed (music); every other voice
// plays a decoded effect chunk on a mixing channel of its own.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // False for a backend that only pretends (no device).
    virtual bool has_device() const = 0;
    // Cached per path; nullptr when the file is missing or unreadable.
    virtual AudioClipRef load(const std::string& path) = 0;
    // Starts the clip; stream = decode while playing (long music). 0 when it cannot play.
    virtual VoiceId play(const AudioClipRef& clip, double volume_db, bool loop = false, bool stream = false) = 0;
    virtual void set_volume_db(VoiceId voice, double volume_db) = 0;
    // True while the voice is audible; false once it finished or was stopped.
    virtual bool is_playing(VoiceId voice) const = 0;
    virtual void stop(VoiceId voice) = 0;
    virtual void stop_all() = 0;
    // Called once per frame by the loop.
    virtual void update(double dt) {}

    // 0 dB = full scale; the level is clamped to 0..1.
    static double db_to_linear(double db);
    static double linear_to_db(double linear);  // 0 or less -> -80
};

}  // namespace engine
