/*
 * Chooses what a monster looks like now and draws it. `setup` takes the sprite entry, colour and
 * recolour material from the definition. `step` is the one place where time, facing and pose
 * change the animation state, while the reading methods look up the frames of `anim_` afresh on
 * each call. `draw` joins all of it at the foot point and adds the mark for animals. When frames
 * or textures are absent, nothing is drawn and nothing fails.
 */
#include "world/monster_look.hpp"

#include <algorithm>
#include <unordered_map>

#include "core/assets.hpp"
#include "core/recolor_material.hpp"

namespace tavri {

namespace {

constexpr std::string_view CREATURES = "creatures";

// down, up, right, left
int facing_index(std::string_view f) {
    // The result is the column in `anim_id`'s tables, so both must keep the same order. An unknown
    // facing counts as down.
    if (f == "up") return 1;
    if (f == "right") return 2;
    if (f == "left") return 3;
    return 0;
}

}  // namespace

// Each table is ordered as `facing_index` counts: walking right is column 2 of WALK, id "9".
std::string_view MonsterLook::anim_id(Pose pose, std::string_view facing) {
    static constexpr std::string_view IDLE[] = {"1", "2", "5", "4"};
    static constexpr std::string_view WALK[] = {"7", "6", "9", "8"};
    static constexpr std::string_view ATTACK[] = {"11", "10", "13", "12"};
    const int i = facing_index(facing);
    switch (pose) {
        case Pose::attack: return ATTACK[i];
        case Pose::walk: return WALK[i];
        default: return IDLE[i];
    }
}

void MonsterLook::setup(const engine::Json& def) {
    pack_ = engine::json_int(def, "pack", 0);
    si_ = engine::json_int(def, "si", 0);
    animal_ = engine::json_bool(def, "animal", false);
    engine::Color tint{};
    const engine::Json& t = engine::json_array(def, "tint");
    // A tint with fewer than three entries, or with a non-number among the first three, is ignored
    // whole and the default colour stays.
    if (t.size() >= 3 && t[0].is_number() && t[1].is_number() && t[2].is_number())
        tint = {t[0].get<float>(), t[1].get<float>(), t[2].get<float>(), 1};
    material_ = RecolorMaterial::material_for(engine::json_object(def, "recolor"));
    // The recolour already changes the picture, so the tint keeps only a share of its distance
    // from white: a red of 0.5 becomes 1 + (0.5 - 1) * 0.35 = 0.825.
    if (material_) {
        const float s = RECOLOR_TINT_SHARE;
        tint = {1 + (tint.r - 1) * s, 1 + (tint.g - 1) * s, 1 + (tint.b - 1) * s, 1};
    }
    color_ = tint;
    // A key built by `step` is never empty, so clearing it makes the next `step` start its pose
    // from frame 0.
    key_.clear();
    anim_ = std::string(anim_id(Pose::idle, "down"));
    frame_ = 0;
    timer_ms_ = 0;
}

const engine::Json& MonsterLook::frames(std::string_view anim) const {
    return Assets::instance().frames(pack_, si_, anim, CREATURES);
}

void MonsterLook::step(double dt, std::string_view facing, Pose pose, bool restart) {
    timer_ms_ += dt * 1000;
    // Facing, walk and attack each have their own place in the key: walking up gives "up/w/-",
    // attacking up gives "up/-/a".
    std::string key = std::string(facing) + (pose == Pose::walk ? "/w" : "/-") + (pose == Pose::attack ? "/a" : "/-");
    // `restart` is for a pose that begins again with the same key, such as a second blow toward
    // the same side, which would otherwise go on from the middle.
    if (restart || key != key_) {
        key_ = std::move(key);
        anim_ = std::string(anim_id(pose, facing));
        frame_ = 0;
        timer_ms_ = 0;
        return;
    }
    const engine::Json& fr = frames(anim_);
    if (fr.empty()) return;
    // Guards the index below should the frame list be shorter than it was at the last step.
    if (frame_ >= fr.size()) frame_ = 0;
    const double p = engine::json_num(fr[frame_], "p", FRAME_MS);
    // One call moves at most one frame and drops the time left over: 400 ms against a frame of 150
    // ms steps once and counts again from 0.
    if (timer_ms_ >= p) {
        frame_ = (frame_ + 1) % fr.size();
        timer_ms_ = 0;
    }
}

int64_t MonsterLook::sprite_id() const {
    const engine::Json& fr = frames(anim_);
    if (fr.empty()) return 0;
    // A const reader can't reset `frame_`, so it clamps to the last frame. The empty check must
    // come first, since size() - 1 would wrap around on an empty list.
    return engine::json_int(fr[std::min(frame_, fr.size() - 1)], "id", 0);
}

bool MonsterLook::mirrored() const {
    const engine::Json& fr = frames(anim_);
    if (fr.empty()) return false;
    return Assets::tf_flip_x(engine::json_str(fr[std::min(frame_, fr.size() - 1)], "tf", ""));
}

// The key leaves out `sprite_id`, so the first picture measured for an entry answers for its later
// frames too. Reading pixels back from a texture is slow, which is why the result is kept for the
// life of the process.
engine::Rect MonsterLook::visible_rect(int64_t pack, int64_t si, int64_t sprite_id) {
    static std::unordered_map<std::string, engine::Rect> cache;
    const std::string key = std::to_string(pack) + "/" + std::to_string(si);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    const SpritePicture& pic = Assets::instance().sprite(pack, sprite_id);
    engine::Rect whole{0, 0, float(pic.w), float(pic.h)};
    if (!pic.tex) return whole;  // nothing to read yet: ask again once there is a picture
    const engine::Image img = pic.tex->to_image();
    // The bounds start inside out, so the first visible pixel sets all four; `x1` still at -1
    // after the scan means that none was found.
    int x0 = img.width(), y0 = img.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < img.height(); ++y) {
        const engine::Pixel* row = img.row(y);
        for (int x = 0; x < img.width(); ++x)
            if (row[x].a > 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    }
    // Both bounds are inclusive, hence the + 1: columns 4 to 10 are 7 wide.
    const engine::Rect r = x1 < 0 ? whole : engine::Rect{float(x0), float(y0), float(x1 - x0 + 1), float(y1 - y0 + 1)};
    cache[key] = r;
    return r;
}

engine::Vec2 MonsterLook::mark_pos(const engine::Rect& visible, int pic_w, bool mirrored, engine::Vec2 top_left,
                                   engine::Vec2 foot, engine::Vec2 mark_size) {
    // Flipping turns the right edge of the visible part into the left one: in a picture 64 wide, a
    // part at x 10 with width 20 starts at 64 - 30 = 34.
    const float left = mirrored ? float(pic_w) - (visible.x + visible.w) : visible.x;
    // Half the mark's size is taken off so that its centre lies on the visible part's top left
    // corner.
    engine::Vec2 p{top_left.x + left - mark_size.x / 2, top_left.y + visible.y - mark_size.y / 2};
    // Never higher than the health bar's line.
    p.y = std::max(p.y, foot.y - 76);
    return p;
}

engine::TextureRef MonsterLook::picture() const {
    const int64_t id = sprite_id();
    if (id == 0) return nullptr;
    const SpritePicture& pic = Assets::instance().sprite(pack_, id);
    if (!pic.tex) return nullptr;
    return material_ ? material_->apply(pic.tex) : pic.tex;
}

void MonsterLook::draw(engine::Canvas& canvas, engine::Vec2 foot, engine::Color flash, float alpha) const {
    const engine::Json& fr = frames(anim_);
    if (fr.empty()) return;
    const engine::Json& f = fr[std::min(frame_, fr.size() - 1)];
    const int64_t id = engine::json_int(f, "id", 0);
    const bool mirror = Assets::tf_flip_x(engine::json_str(f, "tf", ""));
    const SpritePicture& pic = Assets::instance().sprite(pack_, id);
    if (!pic.tex) return;
    engine::TextureRef tex = material_ ? material_->apply(pic.tex) : pic.tex;
    const engine::Vec2 top_left{foot.x + float(pic.draw_x(mirror)), foot.y + float(pic.off_y) - SpritePicture::TILE};
    engine::DrawOptions o;
    // The caller passes the whole colour: `color_` isn't mixed in here, so an ordinary draw has to
    // hand it over as `flash`.
    o.modulate = {flash.r, flash.g, flash.b, flash.a * alpha};
    o.flip_h = mirror;
    canvas.draw(tex, top_left, o);
    if (!animal_) return;
    const engine::Json& mark_frames = Assets::instance().frames(MARK_PACK, MARK_SPRITE, "1");
    if (mark_frames.empty()) return;
    const SpritePicture& mark = Assets::instance().sprite(MARK_PACK, engine::json_int(mark_frames[0], "id", 0));
    if (!mark.tex) return;
    const engine::Vec2 at =
        mark_pos(visible_rect(pack_, si_, id), pic.w, mirror, top_left, foot, {float(mark.w), float(mark.h)});
    engine::DrawOptions mo;
    // The mark fades with the creature but takes neither its tint nor its flash.
    mo.modulate = {1, 1, 1, alpha};
    canvas.draw(mark.tex, at, mo);
}

}  // namespace tavri
