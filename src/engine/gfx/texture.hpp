#pragma once
#include <cstdint>
#include <memory>

#include "engine/gfx/geometry.hpp"
#include "engine/gfx/image.hpp"

namespace engine {

class TextureSource;
class Texture;
using TextureRef = std::shared_ptr<const Texture>;

enum class Filter { nearest, linear };

// A picture the renderer can draw: a whole image or a region of a shared atlas image.
// Every texture has its own identity (id()), even when two hold identical pixels, so the
// game can key maps by texture. GPU copies are made lazily by the canvas that draws it.
class Texture {
public:
    static TextureRef from_image(Image image, Filter filter = Filter::nearest);
    // A region of another texture; shares its pixels, has a new identity.
    static TextureRef region(const TextureRef& atlas, int x, int y, int w, int h);

    uint64_t id() const { return id_; }
    int width() const { return w_; }
    int height() const { return h_; }
    Vec2 size() const { return {float(w_), float(h_)}; }
    Filter filter() const { return filter_; }
    // Where the texture lies inside its source picture.
    int src_x() const { return x_; }
    int src_y() const { return y_; }
    // A copy of the texture's pixels (for recolouring); empty for a render target
    // whose contents live only on the canvas.
    Image to_image() const;
    const std::shared_ptr<TextureSource>& source() const { return source_; }
    // Every pixel fully opaque (worked out once); never for a render target, whose
    // contents the CPU does not see.
    bool opaque() const;
    // Every pixel of the columns from x0 up to x1 (its own pixels, end exclusive) fully
    // opaque, in every row; never for a render target.
    bool opaque_columns(int x0, int x1) const;

    Texture(std::shared_ptr<TextureSource> source, int x, int y, int w, int h, Filter filter);

private:
    std::shared_ptr<TextureSource> source_;
    uint64_t id_;
    int x_, y_, w_, h_;
    Filter filter_;
    mutable int8_t opaque_ = -1;  // -1 until asked
    // The columns last asked about, and the answer.
    mutable int columns_x0_ = 0, columns_x1_ = 0;
    mutable bool columns_opaque_ = false;
};

}  // namespace engine
