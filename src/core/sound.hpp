#pragma once
// Plays music and sound effects as the audio table data/audio.json describes them: each
// numbered setting is one or more channels of nodes, each channel on a player of its
// own. Code only names the numbers. Keeps the music and effect volumes in the settings
// file shared with Lang. Everything is stepped from the main loop (process), no threads;
// without an audio device (tests, the dedicated server) it runs on the null backend.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/audio_channel.hpp"
#include "engine/audio/null_audio.hpp"
#include "engine/core/json.hpp"
#include "engine/core/rng.hpp"

namespace tavri {

class Sound {
public:
    static Sound& instance();

    // Start-up again: audio table, volumes from the settings file; stops everything.
    void reload();
    // Same with the audio table from another file (tests).
    void reload_from(const std::string& audio_path);
    // The backend to play on; it must outlive its use. nullptr returns to the null backend.
    void set_backend(engine::AudioBackend* backend);
    engine::AudioBackend& backend() { return *backend_; }
    engine::Rng& rng() { return rng_; }

    // Advances every channel by one frame of dt seconds.
    void process(double dt);
    double now() const { return now_; }

    void play_music(int64_t setting_id);
    void stop_music();
    // A context is returned even when nothing plays.
    PlaybackRef play_sfx(int64_t setting_id);
    void stop_sfx(const PlaybackRef& ctx);
    void click() { play_sfx(3); }
    // Effect number whose channels begin with this file; -1 when none does.
    int64_t sfx_id(std::string_view file);
    // Sets both volumes (0..1), gives the running music the new scale from its next
    // sound node on, and stores them in the settings file.
    void set_volumes(double music, double sfx);
    double music_volume() const { return music_volume_; }
    double sfx_volume() const { return sfx_volume_; }
    size_t music_player_count() const { return music_players_.size(); }
    size_t sfx_channel_count() const;

    // assets/audio/<file>.ogg, else .wav; cached per base name, null when neither exists.
    engine::AudioClipRef stream(const std::string& file);
    const engine::Json& cfg() const { return cfg_; }

private:
    Sound();
    void start(const engine::Json& channels, const PlaybackRef& ctx, double scale, bool music);

    engine::Json cfg_ = engine::Json::object();
    double music_volume_ = 1.0, sfx_volume_ = 1.0;
    engine::NullAudio null_audio_;
    engine::AudioBackend* backend_ = &null_audio_;
    engine::Rng rng_;
    double now_ = 0.0;
    PlaybackRef music_ctx_;
    std::vector<PlayerRef> music_players_;
    std::vector<std::unique_ptr<AudioChannel>> channels_;
    std::unordered_map<std::string, engine::AudioClipRef> files_;
    bool sfx_index_built_ = false;
    std::unordered_map<std::string, int64_t> sfx_index_;
};

}  // namespace tavri
