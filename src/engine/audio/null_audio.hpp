#pragma once
#include <functional>
#include <map>
#include <unordered_map>

#include "engine/audio/audio_backend.hpp"

namespace engine {

// Audio without a device, for tests and the dedicated server. Time is its own: it moves
// by update(dt) (or comes from a time source the test sets). A voice "plays" from its
// start until its clip's length has passed (forever when looping); a clip whose length is
// unknown lasts default_length seconds. Files are checked for existence only.
class NullAudio : public AudioBackend {
public:
    struct VoiceInfo {
        std::string path;
        double volume_db = 0.0;
        bool loop = false;
        bool stream = false;
        double started = 0.0;
        double length = 0.0;
        bool stopped = false;
    };

    bool has_device() const override { return false; }
    AudioClipRef load(const std::string& path) override;
    VoiceId play(const AudioClipRef& clip, double volume_db, bool loop = false, bool stream = false) override;
    void set_volume_db(VoiceId voice, double volume_db) override;
    bool is_playing(VoiceId voice) const override;
    void stop(VoiceId voice) override;
    void stop_all() override;
    void update(double dt) override { now_ += dt; }

    // Makes a clip of a given length without any file (tests).
    AudioClipRef make_clip(const std::string& name, double length_seconds);
    void set_time_source(std::function<double()> now) { time_source_ = std::move(now); }
    double now() const { return time_source_ ? time_source_() : now_; }
    double default_length = 1.0;

    // Inspection for tests: every voice ever started, by id.
    const std::map<VoiceId, VoiceInfo>& voices() const { return voices_; }
    int playing_count() const;

private:
    double now_ = 0.0;
    std::function<double()> time_source_;
    std::unordered_map<std::string, AudioClipRef> cache_;
    std::map<VoiceId, VoiceInfo> voices_;
    VoiceId next_ = 1;
};

}  // namespace engine
