/*
 * Imitates playback by bookkeeping alone: play() notes a voice's start time and length, and
 * is_playing() compares them with now(). No event ends a voice; it counts as finished once its
 * time has passed or it is marked stopped. Finished voices stay in the map for inspection until
 * play() clears them out.
 */
#include "engine/audio/null_audio.hpp"

#include <filesystem>

namespace engine {

AudioClipRef NullAudio::load(const std::string& path) {
    if (auto it = cache_.find(path); it != cache_.end()) return it->second;
    // With an error code, a path that cannot be examined gives null instead of an exception.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
    auto clip = std::make_shared<const AudioClip>(path, AudioClip::length_from_file(path));
    cache_[path] = clip;
    return clip;
}

AudioClipRef NullAudio::make_clip(const std::string& name, double length_seconds) {
    auto clip = std::make_shared<const AudioClip>(name, length_seconds);
    // Replaces a cached clip of the same name, so load(name) then returns this one without looking
    // at the disk.
    cache_[name] = clip;
    return clip;
}

VoiceId NullAudio::play(const AudioClipRef& clip, double volume_db, bool loop, bool stream) {
    if (!clip) return 0;
    VoiceInfo v;
    v.path = clip->path();
    v.volume_db = volume_db;
    v.loop = loop;
    v.stream = stream;
    v.started = now();
    v.length = clip->length() >= 0 ? clip->length() : default_length;
    if (stream) {
        // Only one stream at a time, as on the real mixer.
        for (auto& [id, other] : voices_)
            if (other.stream) other.stopped = true;
    }
    // Older streams were marked stopped just above, so they can go too. Voices still playing are
    // kept, so the map may stay above 4096.
    if (voices_.size() > 4096) {
        // A long-running server must not keep every finished voice.
        for (auto it = voices_.begin(); it != voices_.end();)
            it = is_playing(it->first) ? std::next(it) : voices_.erase(it);
    }
    VoiceId id = next_++;
    voices_[id] = v;
    return id;
}

void NullAudio::set_volume_db(VoiceId voice, double volume_db) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume_db = volume_db;
}

bool NullAudio::is_playing(VoiceId voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end() || it->second.stopped) return false;
    if (it->second.loop) return true;
    // A clip of 1.5 seconds started at 2.0 plays until just before 3.5; one of length 0 never
    // counts as playing unless it loops.
    return now() - it->second.started < it->second.length;
}

void NullAudio::stop(VoiceId voice) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.stopped = true;
}

void NullAudio::stop_all() {
    for (auto& [id, v] : voices_) v.stopped = true;
}

int NullAudio::playing_count() const {
    int n = 0;
    for (auto& [id, v] : voices_) n += is_playing(id) ? 1 : 0;
    return n;
}

}  // namespace engine
