#pragma once
#include "engine/ui/control.hpp"

namespace engine {

// A picture in a rectangle. Stretch modes: scale (fill the rectangle), tile, keep (own
// size at the top-left), keep_centered, keep_aspect (fit inside), keep_aspect_centered,
// keep_aspect_covered (fill the rectangle, cropping what overflows, centred).
class TextureRect : public Control {
public:
    enum class Stretch { scale, tile, keep, keep_centered, keep_aspect, keep_aspect_centered, keep_aspect_covered };
    explicit TextureRect(TextureRef t = nullptr, Stretch s = Stretch::scale);
    TextureRef texture;
    Stretch stretch = Stretch::scale;
    bool flip_h = false, flip_v = false;
    bool expand = true;  // false: the picture's size is the minimum size

    // Where the picture lands (dest) and which part of it is shown (src), in local terms.
    struct Placement {
        Rect src, dest;
    };
    static Placement place(Vec2 tex_size, const Rect& box, Stretch s);
    Vec2 content_minimum_size() const override;
    void draw(Canvas& canvas) override;
};

}  // namespace engine
