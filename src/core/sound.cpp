#include "core/sound.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/lang.hpp"
#include "engine/core/config_file.hpp"
#include "engine/core/files.hpp"
#include "engine/core/paths.hpp"

namespace tavri {

using engine::Json;

namespace {

// The first "sound" file met depth first; "" when the nodes hold none.
std::string first_sound(const Json& nodes) {
    if (!nodes.is_array()) return {};
    for (const Json& n : nodes) {
        if (engine::json_str(n, "t", "") == "sound") return engine::json_str(n, "file", "");
        std::string inner = first_sound(engine::json_array(n, "c"));
        if (!inner.empty()) return inner;
    }
    return {};
}

bool whole_number(const std::string& s) {
    if (s.empty() || s.size() > 18) return false;
    size_t i = s[0] == '-' ? 1 : 0;
    if (i == s.size()) return false;
    for (; i < s.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

// Audio base names come from the table; one that leaves the audio folder finds no file.
bool safe_name(const std::string& f) {
    return !f.empty() && f.find('/') == std::string::npos && f.find('\\') == std::string::npos &&
           f.find("..") == std::string::npos && f.find('\0') == std::string::npos;
}

}  // namespace

Sound& Sound::instance() {
    static Sound sound;
    return sound;
}

Sound::Sound() : rng_(engine::global_rng().next_u64()) { reload(); }

void Sound::set_backend(engine::AudioBackend* backend) {
    stop_music();
    for (auto& c : channels_) {
        c->player()->alive = false;
        if (c->player()->voice) backend_->stop(c->player()->voice);
    }
    channels_.clear();
    backend_ = backend ? backend : &null_audio_;
    files_.clear();
}

void Sound::reload() { reload_from(engine::data_path("data/audio.json")); }

void Sound::reload_from(const std::string& audio_path) {
    set_backend(backend_ == &null_audio_ ? nullptr : backend_);
    cfg_ = Json::object();
    if (auto parsed = engine::read_json_object(audio_path)) cfg_ = std::move(*parsed);
    sfx_index_built_ = false;
    sfx_index_.clear();
    music_volume_ = sfx_volume_ = 1.0;
    engine::ConfigFile settings;
    if (settings.load(engine::user_path(Lang::SETTINGS_PATH))) {
        music_volume_ = std::clamp(settings.get_real("audio", "music", 1.0), 0.0, 1.0);
        sfx_volume_ = std::clamp(settings.get_real("audio", "sfx", 1.0), 0.0, 1.0);
    }
}

engine::AudioClipRef Sound::stream(const std::string& file) {
    if (auto it = files_.find(file); it != files_.end()) return it->second;
    engine::AudioClipRef clip;
    if (safe_name(file)) {
        std::string base = engine::data_path("assets/audio/" + file);
        if (engine::file_exists(base + ".ogg")) clip = backend_->load(base + ".ogg");
        else if (engine::file_exists(base + ".wav")) clip = backend_->load(base + ".wav");
    }
    files_.emplace(file, clip);
    return clip;
}

void Sound::start(const Json& channels, const PlaybackRef& ctx, double scale, bool music) {
    for (const Json& ch : channels) {
        auto player = std::make_shared<AudioPlayer>();
        player->scale = scale;
        if (music) music_players_.push_back(player);
        channels_.push_back(std::make_unique<AudioChannel>(engine::json_array(ch, "c"), ctx, player));
    }
}

void Sound::play_music(int64_t setting_id) {
    stop_music();
    music_ctx_ = std::make_shared<PlaybackContext>();
    const Json& channels = engine::json_array(engine::json_object(cfg_, "music"), std::to_string(setting_id));
    start(channels, music_ctx_, music_volume_, true);
}

void Sound::stop_music() {
    if (music_ctx_) music_ctx_->stop = true;
    for (auto& p : music_players_) {
        p->alive = false;
        if (p->voice) backend_->stop(p->voice);
    }
    music_players_.clear();
    // Channels of freed players can do nothing more; they go at once.
    std::erase_if(channels_, [](const std::unique_ptr<AudioChannel>& c) { return !c->player()->alive; });
}

PlaybackRef Sound::play_sfx(int64_t setting_id) {
    auto ctx = std::make_shared<PlaybackContext>();
    const Json& channels = engine::json_array(engine::json_object(cfg_, "soundfx"), std::to_string(setting_id));
    start(channels, ctx, sfx_volume_, false);
    return ctx;
}

void Sound::stop_sfx(const PlaybackRef& ctx) {
    if (ctx) ctx->stop = true;
}

size_t Sound::sfx_channel_count() const {
    return static_cast<size_t>(
        std::count_if(channels_.begin(), channels_.end(), [this](const std::unique_ptr<AudioChannel>& c) {
            return std::find(music_players_.begin(), music_players_.end(), c->player()) == music_players_.end();
        }));
}

void Sound::process(double dt) {
    now_ += std::max(0.0, dt);
    AudioChannel::Env env{*backend_, rng_, [this](const std::string& f) { return stream(f); }};
    // Index loop: a channel's step never starts new channels, but stays safe if one did.
    for (size_t i = 0; i < channels_.size(); ++i) channels_[i]->step(now_, env);
    std::erase_if(channels_, [this](const std::unique_ptr<AudioChannel>& c) {
        if (!c->ended()) return false;
        const PlayerRef& p = c->player();
        bool music = std::find(music_players_.begin(), music_players_.end(), p) != music_players_.end();
        if (music) return true;  // a music player stays until stop_music; its channel is done
        // An effect player is freed with its channel.
        if (p->voice) backend_->stop(p->voice);
        p->alive = false;
        return true;
    });
}

int64_t Sound::sfx_id(std::string_view file) {
    if (!sfx_index_built_) {
        sfx_index_built_ = true;
        const Json& fx = engine::json_object(cfg_, "soundfx");
        for (auto it = fx.begin(); it != fx.end(); ++it) {
            if (!whole_number(it.key())) continue;
            int64_t num = std::stoll(it.key());
            if (!it.value().is_array()) continue;
            for (const Json& ch : it.value()) {
                std::string name = first_sound(engine::json_array(ch, "c"));
                if (!name.empty()) sfx_index_.emplace(name, num);
            }
        }
    }
    auto it = sfx_index_.find(std::string(file));
    return it == sfx_index_.end() ? -1 : it->second;
}

void Sound::set_volumes(double music, double sfx) {
    music_volume_ = std::isfinite(music) ? std::clamp(music, 0.0, 1.0) : 1.0;
    sfx_volume_ = std::isfinite(sfx) ? std::clamp(sfx, 0.0, 1.0) : 1.0;
    for (auto& p : music_players_) p->scale = music_volume_;
    engine::ConfigFile settings;
    std::string path = engine::user_path(Lang::SETTINGS_PATH);
    settings.load(path);
    settings.set_real("audio", "music", music_volume_);
    settings.set_real("audio", "sfx", sfx_volume_);
    settings.save(path);
}

}  // namespace tavri
