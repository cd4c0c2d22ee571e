/*
 * Plays sounds through SDL_mixer and hands out voice ids for them. load() makes clips that hold
 * only a path and a length; the sound data is loaded by play() on first use and kept until
 * close(). A voice is tied to a mixing channel or to the single music stream, and this is recorded
 * both by voice and by channel, so the two records must change together. Ids come from one growing
 * counter that close() does not reset, so an id left over from a finished or replaced sound never
 * matches a newer one.
 */
#include "engine/audio/mixer_audio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

#include "engine/core/log.hpp"

namespace engine {

struct MixerAudio::Impl {
    // One path can be loaded in both forms, since play() may be asked for it as an effect and as a
    // stream.
    struct Loaded {
        Mix_Chunk* chunk = nullptr;
        Mix_Music* music = nullptr;
    };
    std::unordered_map<std::string, AudioClipRef> clips;
    std::unordered_map<std::string, Loaded> data;
    std::vector<VoiceId> channel_owner;  // voice on each mixing channel (ids grow, so the smallest is the oldest)
    VoiceId music_voice = 0;
    VoiceId next = 1;
    // Sounds that ended by themselves keep their entry until their channel or the music stream is
    // used again, so finding a voice here does not mean it is still heard.
    std::unordered_map<VoiceId, int> voice_channel;  // -1 = the music stream

    Mix_Chunk* chunk_for(const std::string& path) {
        // The first request adds an empty entry. After a failed load the pointer stays null, so
        // the next call tries again.
        Loaded& l = data[path];
        if (!l.chunk) l.chunk = Mix_LoadWAV(path.c_str());
        return l.chunk;
    }
    Mix_Music* music_for(const std::string& path) {
        Loaded& l = data[path];
        if (!l.music) l.music = Mix_LoadMUS(path.c_str());
        return l.music;
    }
};

namespace {
// The mixer takes whole steps up to MIX_MAX_VOLUME (128), so a linear gain of 0.5 becomes 64.
int mix_volume(double db) { return int(std::lround(AudioBackend::db_to_linear(db) * MIX_MAX_VOLUME)); }
}  // namespace

MixerAudio::MixerAudio() : impl_(std::make_unique<Impl>()) {}
MixerAudio::~MixerAudio() { close(); }

bool MixerAudio::open(int channels) {
    if (open_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log_warning(std::string("audio: no device: ") + SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log_warning(std::string("audio: cannot open output: ") + Mix_GetError());
        // Balances SDL_InitSubSystem above, since close() does nothing while open_ is false.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    int got = Mix_AllocateChannels(channels);
    // The mixer may grant another number of channels than asked for, so the table follows its
    // answer. 0 marks a channel without a voice.
    impl_->channel_owner.assign(size_t(got > 0 ? got : 0), 0);
    open_ = true;
    return true;
}

void MixerAudio::close() {
    if (!open_) return;
    // Playback stops before the sound data is freed, and the data is freed while the mixer is
    // still open. The clips stay cached, as they hold no mixer data.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [path, l] : impl_->data) {
        if (l.chunk) Mix_FreeChunk(l.chunk);
        if (l.music) Mix_FreeMusic(l.music);
    }
    impl_->data.clear();
    impl_->voice_channel.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
}

AudioClipRef MixerAudio::load(const std::string& path) {
    if (auto it = impl_->clips.find(path); it != impl_->clips.end()) return it->second;
    double len = AudioClip::length_from_file(path);
    // An unknown length is no failure: a file that can be opened still gives a clip, with a
    // negative length. A null result is not cached, so a later call looks at the file again.
    if (len < 0) {
        SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
        if (!rw) return nullptr;
        SDL_RWclose(rw);
    }
    auto clip = std::make_shared<const AudioClip>(path, len);
    impl_->clips[path] = clip;
    return clip;
}

VoiceId MixerAudio::play(const AudioClipRef& clip, double volume_db, bool loop, bool stream) {
    if (!open_ || !clip) return 0;
    if (stream) {
        // A stream that cannot be loaded as music falls through and is tried as an effect chunk.
        if (Mix_Music* m = impl_->music_for(clip->path())) {
            if (impl_->music_voice) impl_->voice_channel.erase(impl_->music_voice);
            Mix_VolumeMusic(mix_volume(volume_db));
            // Mix_PlayMusic counts plays, so 1 means once; Mix_PlayChannel below counts repeats,
            // so there 0 means once.
            if (Mix_PlayMusic(m, loop ? -1 : 1) != 0) return 0;
            VoiceId id = impl_->next++;
            impl_->music_voice = id;
            impl_->voice_channel[id] = -1;
            return id;
        }
    }
    Mix_Chunk* chunk = impl_->chunk_for(clip->path());
    if (!chunk) return 0;
    // A free channel, else the one whose sound started first gives way. The mixer's own
    // "oldest" goes by millisecond ticks and cannot tell sounds of one frame apart.
    auto& owner = impl_->channel_owner;
    if (owner.empty()) return 0;
    int ch = -1;
    for (size_t i = 0; i < owner.size() && ch < 0; ++i)
        if (!Mix_Playing(int(i))) ch = int(i);
    // Every channel is busy: with owners 7, 5 and 9, channel 1 gives way because 5 is the lowest
    // id.
    if (ch < 0) {
        ch = 0;
        for (size_t i = 1; i < owner.size(); ++i)
            if (owner[i] < owner[size_t(ch)]) ch = int(i);
    }
    if (ch < 0) return 0;
    // Volume first, so not one buffer plays at the channel's old level.
    Mix_Volume(ch, mix_volume(volume_db));
    if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) != ch) return 0;
    VoiceId id = impl_->next++;
    // set_volume_db() trusts this map without asking who owns the channel, so an old entry left
    // here would let the former voice change the new sound's volume.
    if (VoiceId old = impl_->channel_owner[size_t(ch)]) impl_->voice_channel.erase(old);
    impl_->channel_owner[size_t(ch)] = id;
    impl_->voice_channel[id] = ch;
    return id;
}

void MixerAudio::set_volume_db(VoiceId voice, double volume_db) {
    auto it = impl_->voice_channel.find(voice);
    if (it == impl_->voice_channel.end()) return;
    if (it->second < 0) Mix_VolumeMusic(mix_volume(volume_db));
    else Mix_Volume(it->second, mix_volume(volume_db));
}

bool MixerAudio::is_playing(VoiceId voice) const {
    auto it = impl_->voice_channel.find(voice);
    if (it == impl_->voice_channel.end()) return false;
    if (it->second < 0) return impl_->music_voice == voice && Mix_PlayingMusic();
    return impl_->channel_owner[size_t(it->second)] == voice && Mix_Playing(it->second);
}

void MixerAudio::stop(VoiceId voice) {
    auto it = impl_->voice_channel.find(voice);
    if (it == impl_->voice_channel.end()) return;
    if (it->second < 0) {
        if (impl_->music_voice == voice) Mix_HaltMusic(), impl_->music_voice = 0;
    } else if (impl_->channel_owner[size_t(it->second)] == voice) {
        Mix_HaltChannel(it->second);
        impl_->channel_owner[size_t(it->second)] = 0;
    }
    impl_->voice_channel.erase(it);
}

void MixerAudio::stop_all() {
    // The mixer calls below need an open device. stop() needs no such test, because close()
    // empties voice_channel and no voice is found.
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    impl_->voice_channel.clear();
    impl_->music_voice = 0;
    for (auto& o : impl_->channel_owner) o = 0;
}

}  // namespace engine
