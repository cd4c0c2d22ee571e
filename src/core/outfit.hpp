#pragma once
// A character drawn from a look record: body, face and head pieces of the "outfits"
// sprite group, each made of numbered parts that interleave in an order depending on the
// facing, coloured through four slots plus an optional helmet and eye colour. It animates
// standing, walking and a one-shot attack for four facings. The class also holds the look
// vocabulary (palettes, default looks, gender and helmet rules, piece pools) that the
// creation screen and the server share.
//
// The outfit keeps its drawing as a list of pictures (rebuilt when marked) so the owner
// draws it anywhere and tests read what would be drawn without a renderer.
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/json.hpp"
#include "engine/core/rng.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/vec2.hpp"
#include "engine/gfx/texture.hpp"

namespace engine {
class Canvas;
}

namespace tavri {

class Outfit {
public:
    static constexpr int64_t PACK = 11;
    static constexpr double FRAME_TIME = 0.11;         // walking frames
    static constexpr double ATTACK_FRAME_TIME = 0.08;  // attack frames
    static constexpr int ATTACK_FRAMES = 4;

    static constexpr std::array<std::string_view, 5> SKINS = {"f2c9a0", "e0ac7e", "c68642", "8d5524", "ffdfc4"};
    static constexpr std::array<std::string_view, 6> HAIR_COLORS = {"2b1b10", "6b3a1e", "c9a227",
                                                                    "b3281e", "dcdcdc", "2d4a9a"};
    static constexpr std::array<std::string_view, 8> BODY_COLORS = {"b0b0b8", "8a2d2d", "2d5a8a", "2d7a3d",
                                                                    "6a4a8a", "c9a227", "2b2b33", "dcdcdc"};
    static constexpr std::array<std::string_view, 7> HELM_COLORS = {"b0b0b8", "c9a227", "8a2d2d", "2d5a8a",
                                                                    "2d7a3d", "2b2b33", "6b3a1e"};
    static constexpr std::array<std::string_view, 6> EYE_COLORS = {"2d6ab0", "6b3a1e", "2d7a3d",
                                                                   "7a4aa8", "4a4a50", "c9a227"};

    // Defaults a drawn look falls back to, key by key.
    static constexpr std::string_view DEF_HAIR_COLOR = "6b3a1e", DEF_SKIN = "f2c9a0", DEF_BODY_COLOR = "b0b0b8",
                                      DEF_BODY_COLOR2 = "2d5a8a", DEF_EYE_COLOR = "2d6ab0";
    static constexpr int64_t DEF_BODY = 2, DEF_FACE = 3, DEF_HAIR = 15;

    struct DefaultLook {
        std::string_view vocation, gender;
        int64_t body, body_pack, hair, hair_pack, face;
    };
    static constexpr std::array<DefaultLook, 4> DEFAULT_LOOKS = {{
        {"warrior", "male", 2, 11, 1, 11, 3},
        {"warrior", "female", 2, 11, 15, 11, 17},
        {"wizard", "male", 46, 33, 7, 10, 3},
        {"wizard", "female", 46, 33, 15, 11, 17},
    }};
    struct VocationColors {
        std::string_view vocation, body_color, body_color2, helm_color;
    };
    static constexpr std::array<VocationColors, 2> VOCATION_COLORS = {{
        {"warrior", "b0b0b8", "2d5a8a", "b0b0b8"},
        {"wizard", "2d5a8a", "c9a227", "2d5a8a"},
    }};
    // "pack/sprite" of head pieces that are helmets.
    static constexpr std::array<std::string_view, 2> HELM_HEADS = {"11/1", "10/7"};

    static constexpr std::array<int64_t, 10> FACES_MALE = {3, 4, 5, 6, 7, 10, 11, 12, 13, 14};
    static constexpr std::array<int64_t, 10> FACES_FEMALE = {17, 18, 19, 20, 21, 24, 25, 26, 27, 28};
    static constexpr std::array<int64_t, 3> PLAIN_MALE = {3, 10, 11};
    static constexpr std::array<int64_t, 3> PLAIN_FEMALE = {17, 24, 25};
    static constexpr std::array<int64_t, 8> BODIES = {2, 9, 16, 23, 33, 34, 35, 36};

    // Animation ids by facing.
    static constexpr std::array<std::string_view, 4> DIRS = {"down", "up", "left", "right"};
    static constexpr std::array<std::string_view, 4> IDLE = {"1", "2", "4", "5"};
    static constexpr std::array<std::string_view, 4> WALK = {"7", "6", "8", "9"};
    static constexpr std::array<std::string_view, 4> ATTACK = {"11", "10", "12", "13"};

    // --- look vocabulary (no instance needed) ---
    static std::string gender_of(const engine::Json& d);
    static engine::Json default_data(std::string_view gender, std::string_view vocation, std::string_view skin = "",
                                     std::string_view hair_color = "",
                                     const engine::Json& extra = engine::Json::object());
    static engine::Json default_random(std::string_view gender, std::string_view vocation,
                                       engine::Rng& rng = engine::global_rng());
    // Same as default_random: a random look, not a fixed one.
    static engine::Json default_first(std::string_view gender, std::string_view vocation,
                                      engine::Rng& rng = engine::global_rng());
    static engine::Json random_data(std::string_view gender = "", std::string_view vocation = "",
                                    engine::Rng& rng = engine::global_rng());
    // Sets gender and vocation and replaces pieces that do not belong to them.
    static void adjust(engine::Json& d, std::string_view gender, std::string_view vocation,
                       engine::Rng& rng = engine::global_rng());
    static bool has_helm(const engine::Json& d);
    // kind "face" (plain faces), "head" or "body"; empty for anything else.
    static std::vector<int64_t> pool_for(std::string_view kind, std::string_view gender, std::string_view vocation);
    static const std::vector<int>& part_order(std::string_view anim);
    // A palette choice: its first six characters in lower case when they name a palette
    // colour (any case), else the fallback.
    template <size_t N>
    static std::string accept(std::string_view choice, const std::array<std::string_view, N>& palette,
                              std::string_view fallback) {
        return accept_in(choice, palette.data(), N, fallback);
    }
    // A colour text of a look: exactly six hex digits, else the fallback (also hex).
    static engine::Color look_color(const engine::Json& d, std::string_view key, std::string_view fallback);
    // The colour under key when it is six hex digits; nothing for any other value.
    static std::optional<engine::Color> optional_color(const engine::Json& d, std::string_view key);
    static int dir_index(std::string_view dir);  // 0 (down) for an unknown facing

    // --- one outfit ---
    static std::unique_ptr<Outfit> from_data(const engine::Json& d);
    void set_data(const engine::Json& d);
    void set_state(std::string_view new_dir, bool is_moving);
    void play_attack();
    // One frame of animation; also redraws once when marked.
    void process(double dt);
    engine::Signal<> attack_started;

    const std::string& dir() const { return dir_; }
    bool moving() const { return moving_; }
    bool attacking() const { return attacking_; }
    int frame() const { return frame_; }
    std::string current_anim() const;

    struct Layer {
        int64_t pack, si;
    };
    const std::vector<Layer>& layers() const { return layers_; }
    const std::array<engine::Color, 4>& slot_colors() const { return slots_; }
    const std::optional<engine::Color>& helm_color() const { return helm_; }
    const std::optional<engine::Color>& eye_color() const { return eye_; }

    enum class Paint { plain, multiply, eyes };
    // One picture of the current frame, in drawing order.
    struct Picture {
        int rank = 0, layer = 0, part = 0;
        size_t seq = 0;
        int64_t pack = 0, tex_id = 0;
        bool mirrored = false;
        Paint paint = Paint::plain;
        engine::Color color;  // multiply colour or eye colour
    };
    // The pictures of the current frame (redrawn first when marked).
    const std::vector<Picture>& pictures();
    // Draws at origin, the top-left corner of the character's cell.
    void draw(engine::Canvas& canvas, engine::Vec2 origin, float scale = 1.f);
    // The rectangle a draw at origin covers; empty when it draws nothing.
    engine::Rect bounds(engine::Vec2 origin, float scale = 1.f);
    // Colour over the whole figure (a hurt flash, a faded dead character).
    engine::Color tint{1, 1, 1, 1};

private:
    static std::string accept_in(std::string_view choice, const std::string_view* palette, size_t n,
                                 std::string_view fallback);
    void redraw();
    // A layer's records, read once per look: animation -> part -> frames ordered by pn.
    struct FrameRec {
        int64_t tex_id;
        bool mirrored;
        std::string mo;
    };
    using PartFrames = std::map<int, std::vector<std::vector<FrameRec>>>;
    using LayerIndex = std::map<std::string, PartFrames, std::less<>>;
    void index_layers();
    // The texture a picture is drawn with: recoloured copies are cached per colour.
    engine::TextureRef painted(const Picture& p, const engine::TextureRef& tex) const;

    std::vector<Layer> layers_;
    std::vector<LayerIndex> index_;
    bool indexed_ = false;
    std::array<engine::Color, 4> slots_{};
    std::optional<engine::Color> helm_, eye_;
    std::string dir_ = "down";
    bool moving_ = false, attacking_ = false;
    int frame_ = 0;
    double timer_ = 0;
    bool dirty_ = true;
    std::vector<Picture> pictures_;
};

}  // namespace tavri
