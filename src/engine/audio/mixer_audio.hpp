#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_backend.hpp"

namespace engine {

// The real audio output through the SDL mixer: effect chunks are decoded once and cached,
// one streamed music track at a time, many mixing channels. open() fails cleanly on a
// machine without a sound device; callers then fall back to NullAudio.
class MixerAudio : public AudioBackend {
public:
    MixerAudio();
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    bool open(int channels = 64);
    void close();
    bool has_device() const override { return open_; }
    AudioClipRef load(const std::string& path) override;
    VoiceId play(const AudioClipRef& clip, double volume_db, bool loop = false, bool stream = false) override;
    void set_volume_db(VoiceId voice, double volume_db) override;
    bool is_playing(VoiceId voice) const override;
    void stop(VoiceId voice) override;
    void stop_all() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool open_ = false;
};

}  // namespace engine
