#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/gfx/color.hpp"
#include "engine/gfx/geometry.hpp"
#include "engine/gfx/image.hpp"
#include "engine/gfx/texture.hpp"

namespace engine {

// How one texture is drawn.
struct DrawOptions {
    Color modulate{1, 1, 1, 1};
    Vec2 scale{1, 1};
    bool flip_h = false;
    bool flip_v = false;
    std::optional<Filter> filter;  // the texture's own filter when unset
    // Off: the texture's pixels replace what is below. For pictures known to be opaque,
    // which then draw several times faster on the software renderer.
    bool blend = true;
    // Filled across the picture's rectangle before it is laid (a veil under a veil); the
    // software canvas lays a big picture at its own size and its fill as one layer.
    Color under{0, 0, 0, 0};
};

// Offset and uniform scale applied to everything drawn (camera, head-up scale).
struct Transform2D {
    Vec2 offset{0, 0};
    float scale = 1.f;
    Vec2 apply(Vec2 p) const { return p * scale + offset; }
    Rect apply(const Rect& r) const { return {r.x * scale + offset.x, r.y * scale + offset.y, r.w * scale, r.h * scale}; }
    Vec2 inverse(Vec2 p) const { return scale != 0 ? (p - offset) / scale : p; }
    Transform2D then(const Transform2D& inner) const {
        return {offset + inner.offset * scale, scale * inner.scale};
    }
};

// One vertex of coloured geometry.
struct Vertex {
    Vec2 pos;
    Color color;
};

// Where everything is drawn: a window's renderer or an offscreen software renderer that
// draws into memory (no display needed). Coordinates pass through the current transform;
// clip rectangles nest (each push intersects with the one before).
class Canvas {
public:
    // A software canvas over a memory surface; works with no video driver at all.
    static std::unique_ptr<Canvas> offscreen(int width, int height);
    // A software canvas that draws everything through the renderer as a window's canvas
    // does, for telling that both draw alike; `shared_pages` as on a window's renderer.
    static std::unique_ptr<Canvas> offscreen_as_window(int width, int height, bool shared_pages = true);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int width() const;
    int height() const;
    Vec2 size() const { return {float(width()), float(height())}; }

    // The renderer SDL drew it with ("software", "opengl", ...).
    std::string renderer_name() const;
    // The big textures small pictures share on this canvas' renderer.
    size_t shared_page_count() const;

    void clear(Color c);

    // Textures.
    void draw(const TextureRef& tex, Vec2 pos, const DrawOptions& o = {});
    void draw_rect(const TextureRef& tex, const Rect& dest, const DrawOptions& o = {});
    // src is in the texture's own pixels.
    void draw_sub(const TextureRef& tex, const Rect& src, const Rect& dest, const DrawOptions& o = {});
    void draw_nine_slice(const TextureRef& tex, const Rect& dest, const Margins& slice, Color modulate = {},
                         bool draw_center = true);

    // Primitives.
    void fill_rect(const Rect& r, Color c);
    // `c` over a fill of `under`, laid as one layer with the sums of a picture of `c`
    // drawn with that colour under it, so the two meet without a seam.
    void fill_rect(const Rect& r, Color c, Color under);
    void outline_rect(const Rect& r, Color c, float width = 1.f);
    // Rounded box with an optional border drawn inside the rectangle.
    void rounded_box(const Rect& r, float radius, Color fill, Color border = {0, 0, 0, 0}, float border_w = 0.f);
    void fill_circle(Vec2 center, float radius, Color c);
    void ring(Vec2 center, float inner, float outer, Color c);
    void line(Vec2 a, Vec2 b, Color c, float width = 1.f);
    // Any simple polygon (convex or not), filled.
    void fill_polygon(const std::vector<Vec2>& points, Color c);
    void gradient_v(const Rect& r, Color top, Color bottom);
    void gradient_h(const Rect& r, Color left, Color right);
    // Raw triangles (3 vertices each), optionally textured with uv in 0..1.
    void triangles(const std::vector<Vertex>& verts, const TextureRef& tex = nullptr,
                   const std::vector<Vec2>& uv = {});

    // Clipping, in current coordinates.
    void push_clip(const Rect& r);
    void pop_clip();
    // The current clip in device pixels, or nullopt for none.
    std::optional<Rect> clip() const;

    // Transforms nest: push composes with the current one.
    void push_transform(const Transform2D& t);
    void pop_transform();
    const Transform2D& transform() const;

    // Render targets: textures to draw into (cached tile chunks, minimap).
    TextureRef make_target(int width, int height);
    // nullptr returns to the canvas itself. Clip and transform stacks are per target.
    void set_target(const TextureRef& target);
    // A finished target's picture for drawing many times: on an offscreen canvas a texture
    // of its pixels, which the canvas copies and blends itself, far quicker than the
    // software renderer; elsewhere the target itself.
    TextureRef settle(const TextureRef& target);

    // Drawing noted instead of done: while noting, what would be drawn only changes a
    // running fingerprint (clips and transforms work as ever), to tell whether a part of
    // the picture draws the same as it did before.
    void begin_noting();
    uint64_t end_noting();
    bool noting() const;
    // The device pixels that the drawing noted last would have reached, as one rectangle
    // round them (empty when it would have drawn nothing).
    Rect noted_area() const;

    // A layer: what is drawn between begin_layer() and end_layer() goes onto a clear
    // picture the size of the canvas instead, with the same clip and transform. Not while
    // drawing into a render target: there begin_layer() is false and changes nothing. The
    // picture's colours come weighted by their opacity. On a window the layer is laid only
    // where the drawing noted just before it reached, so note what it will draw first.
    bool begin_layer();
    TextureRef end_layer();
    // A picture from end_layer() laid over the canvas as its drawing would have been.
    void draw_layer(const TextureRef& layer);

    // What is on the canvas now (or on the current target).
    Image read_pixels();
    bool save_png(const std::string& path) { return read_pixels().save_png(path); }
    void present();

    struct Impl;
    Impl& impl() { return *impl_; }
    explicit Canvas(std::unique_ptr<Impl> impl);

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
