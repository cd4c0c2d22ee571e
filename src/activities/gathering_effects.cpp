// Gathering: what a strike and a finished cycle show and sound like for the local player.
#include <algorithm>
#include <cmath>

#include "activities/gathering.hpp"
#include "activities/strike_sound.hpp"
#include "core/items.hpp"
#include "core/sound.hpp"
#include "engine/core/files.hpp"
#include "engine/core/paths.hpp"
#include "world/player_movement.hpp"
#include "world/world.hpp"

namespace tavri {

using engine::Cell;
using G = WorldGeometry;

bool Gathering::shows_fx() const { return world.mode() != World::Mode::server; }

// Runs once per swing from process(). The kind's entry in strike_of() picks the sound, the spark
// colour and count, and how the node reacts.
void Gathering::strike(Cell c) {
    ResourceNode* n = node(c);
    if (!n || !shows_fx()) return;
    const GatheringFx::Strike& s = GatheringFx::strike_of(n->kind);
    play(s.sound);
    fx.burst(G::center(c), s.color, s.count, *rng);
    // A new strike restarts the shake at full length instead of adding to what is left. Fish has a
    // shake of 0 and so takes the ripple branch.
    if (s.shake > 0) shake_t_ = s.shake;
    else fx.ripple(G::center(c) + engine::Vec2{0, 8});
}

// Called on each tick of a harvest. It writes the sprite offset into the node itself, where the
// painter picks it up; fish bobs with the cycle, other kinds shake until shake_t_ runs out.
void Gathering::motion_fx(Cell c, double dt) {
    ResourceNode* n = node(c);
    if (!n || !n->has_sprite()) return;
    if (n->is_fish()) {
        n->shake = GatheringFx::bob_offset(cycle_t_, cycle_d_);
        ripple_t_ -= dt;
        if (ripple_t_ <= 0) {
            if (shows_fx()) fx.ripple(G::center(c) + engine::Vec2{0, 8});
            // Ripples come faster as the cycle fills: 0.6 s apart at the start, 0.45 s at half
            // progress, 0.3 s at the end.
            ripple_t_ = 0.6 - 0.3 * progress();
        }
        return;
    }
    shake_t_ = std::max(0.0, shake_t_ - dt);
    n->shake = GatheringFx::shake_offset(n->kind, shake_t_);
}

void Gathering::reset_fx(Cell c) {
    shake_t_ = 0;
    ripple_t_ = 0;
    // motion_fx() only touches the node being harvested, so without this the sprite would stay at
    // its last offset after a stop.
    if (ResourceNode* n = node(c)) n->shake = {};
}

void Gathering::advance_fx(double dt) { fx.advance(dt); }

void Gathering::float_gain(const std::string& text, Rgb color, double delay, int64_t item) {
    if (shows_fx()) fx.add_float(text, color, delay, item, world.movement().tile_pos);
}

Rgb Gathering::item_color(int64_t item) {
    const engine::Json& def = Items::instance().get_item(item);
    const engine::Json tint = def.is_object() ? def.value("tint", engine::Json()) : engine::Json();
    Rgb c;
    if (tint.is_array() && tint.size() >= 3)
        c = {engine::to_num(tint[0], 1.0), engine::to_num(tint[1], 1.0), engine::to_num(tint[2], 1.0)};
    // Moves each channel 15 % of the way to 1 so that dark tints stay readable: 0.2 becomes 0.32.
    return {c.r + (1 - c.r) * 0.15, c.g + (1 - c.g) * 0.15, c.b + (1 - c.b) * 0.15};
}

double Gathering::volume_db(double offset) {
    // The floor keeps log10 away from zero: a muted volume gives -80 dB before the offset, not
    // minus infinity.
    return 20 * std::log10(std::max(Sound::instance().sfx_volume() * 0.85, 0.0001)) + offset;
}

void Gathering::play_clip(const engine::AudioClipRef& clip, double offset) {
    if (!clip || !shows_fx()) return;
    Sound::instance().backend().play(clip, volume_db(offset));
}

void Gathering::play(const std::string& name, double offset) {
    if (!shows_fx()) return;
    auto it = sounds_.find(name);
    // A clip that could not be written or loaded is stored as well, so a failure is not retried on
    // each strike; play_clip() then skips the empty clip.
    if (it == sounds_.end()) {
        // The backend plays files, so the made sound is written once per run and read back.
        const std::string path = engine::user_path("cache/strike_" + name + ".wav");
        engine::AudioClipRef clip;
        if (engine::make_dirs(engine::user_path("cache")) &&
            engine::write_atomic(path, StrikeSound::wav(StrikeSound::synth(name))))
            clip = Sound::instance().backend().load(path);
        it = sounds_.emplace(name, clip).first;
    }
    play_clip(it->second, offset);
}

void Gathering::play_file(const std::string& file, double offset) {
    if (shows_fx()) play_clip(Sound::instance().stream(file), offset);
}

}  // namespace tavri
