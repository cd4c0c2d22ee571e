#pragma once
#include <memory>

#include "engine/gfx/canvas.hpp"

namespace engine {

// How a control's background is drawn, and how far its content stays from the edges.
class StyleBox {
public:
    virtual ~StyleBox() = default;
    // `tint`: the control's modulate in the tree, so a fading or dimmed control's
    // background fades and dims with its content.
    virtual void draw(Canvas& canvas, const Rect& r, Color tint = {1, 1, 1, 1}) const = 0;
    Margins content_margins;
    Rect content_rect(const Rect& r) const { return content_margins.shrink(r); }
    Vec2 minimum_size() const {
        return {content_margins.left + content_margins.right, content_margins.top + content_margins.bottom};
    }
};
using StyleRef = std::shared_ptr<const StyleBox>;

// A plain box: fill, border and rounded corners.
class FlatStyle : public StyleBox {
public:
    Color fill{0.2f, 0.2f, 0.2f, 1};
    Color border{0, 0, 0, 0};
    float border_width = 0;
    float corner_radius = 0;
    Vec2 shadow_offset{0, 0};  // a darker copy under the box (raised buttons)
    Color shadow{0, 0, 0, 0};

    static std::shared_ptr<FlatStyle> make(Color fill, Color border = {0, 0, 0, 0}, float border_width = 0,
                                           float radius = 0, Margins content = {});
    void draw(Canvas& canvas, const Rect& r, Color tint = {1, 1, 1, 1}) const override;
};

// A nine-slice picture: corners stay crisp, edges and centre stretch. The content margins
// are separate from the slice margins (a frame's art may be wider than its padding).
class TextureStyle : public StyleBox {
public:
    TextureRef texture;
    Margins slice;
    bool draw_center = true;
    Color modulate{1, 1, 1, 1};

    static std::shared_ptr<TextureStyle> make(TextureRef texture, Margins slice, Margins content);
    void draw(Canvas& canvas, const Rect& r, Color tint = {1, 1, 1, 1}) const override;
};

}  // namespace engine
