#pragma once
// The drawn creature of a monster: the frames of its sprite entry picked by facing and
// pose, stepped by each frame's own time, its tint and recolour, and the mark over an
// animal's head. Pictures come from Assets; headless, frames advance but no texture exists.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/color.hpp"
#include "engine/core/json.hpp"
#include "engine/core/vec2.hpp"
#include "engine/gfx/canvas.hpp"

namespace tavri {

class RecolorMaterial;

class MonsterLook {
public:
    static constexpr int64_t MARK_PACK = 33, MARK_SPRITE = 4177;
    static constexpr double FRAME_MS = 150;
    // With a recolour the tint is only moved this far from white.
    static constexpr float RECOLOR_TINT_SHARE = 0.35f;

    enum class Pose { idle, walk, attack };

    // Animation id of a pose toward a facing ("down", "up", "right", "left").
    static std::string_view anim_id(Pose pose, std::string_view facing);

    // Reads "pack", "si", "tint", "recolor" and "animal" of the definition.
    void setup(const engine::Json& def);
    // Shows frame 0 of the new pose at once when the facing or pose changed, else steps
    // the frame once its time is up.
    void step(double dt, std::string_view facing, Pose pose, bool restart = false);

    // The colour the creature is drawn with (tint, possibly softened by the recolour).
    engine::Color color() const { return color_; }
    size_t frame_index() const { return frame_; }
    // Sprite id of the frame shown now; 0 when the entry has no frames.
    int64_t sprite_id() const;
    bool mirrored() const;

    // The picture of the frame shown now, recoloured; null when there is none.
    engine::TextureRef picture() const;
    // Creature and mark at a foot point; `flash` replaces the colour, `alpha` fades all.
    void draw(engine::Canvas& canvas, engine::Vec2 foot, engine::Color flash, float alpha) const;

    // Rectangle of non-transparent pixels of a creature picture, cached per "pack/si";
    // the whole picture when nothing is visible.
    static engine::Rect visible_rect(int64_t pack, int64_t si, int64_t sprite_id);
    // Top-left of the animal mark for a creature picture of that size drawn at `top_left`.
    static engine::Vec2 mark_pos(const engine::Rect& visible, int pic_w, bool mirrored, engine::Vec2 top_left,
                                 engine::Vec2 foot, engine::Vec2 mark_size);

private:
    const engine::Json& frames(std::string_view anim) const;

    int64_t pack_ = 0, si_ = 0;
    bool animal_ = false;
    engine::Color color_{};
    std::shared_ptr<const RecolorMaterial> material_;
    std::string key_;
    std::string anim_;
    size_t frame_ = 0;
    double timer_ms_ = 0;
};

}  // namespace tavri
