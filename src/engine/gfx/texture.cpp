/*
 * Makes textures as windows onto a shared pixel source and answers whether those windows are
 * opaque. A region differs from its atlas in id and bounds, while both point at the same source.
 * Opacity answers are kept in the texture once worked out, so they hold only while the source's
 * pixels stay unchanged.
 */
#include "engine/gfx/texture.hpp"

#include <algorithm>
#include <atomic>

#include "engine/gfx/texture_source.hpp"

namespace engine {

namespace {
// Starts at 1, so the zero in a default StretchCache key matches no texture.
std::atomic<uint64_t> next_texture_id{1};
}

Texture::Texture(std::shared_ptr<TextureSource> source, int x, int y, int w, int h, Filter filter)
    : source_(std::move(source)), id_(next_texture_id++), x_(x), y_(y), w_(w), h_(h), filter_(filter) {}

TextureRef Texture::from_image(Image image, Filter filter) {
    int w = image.width(), h = image.height();
    return std::make_shared<const Texture>(std::make_shared<TextureSource>(std::move(image)), 0, 0, w, h, filter);
}

TextureRef Texture::region(const TextureRef& atlas, int x, int y, int w, int h) {
    if (!atlas) return nullptr;
    // Clip to the atlas so a bad index never reads outside it.
    int x0 = std::clamp(x, 0, atlas->w_), y0 = std::clamp(y, 0, atlas->h_);
    // In an atlas 100 wide, x = -10 with w = 30 keeps columns 0 to 20.
    int x1 = std::clamp(x + std::max(0, w), 0, atlas->w_), y1 = std::clamp(y + std::max(0, h), 0, atlas->h_);
    // The atlas may itself be a region, so its own corner is added to reach source coordinates.
    return std::make_shared<const Texture>(atlas->source_, atlas->x_ + x0, atlas->y_ + y0, x1 - x0, y1 - y0,
                                           atlas->filter_);
}

bool Texture::opaque() const {
    if (opaque_ < 0) {
        bool all = source_ && !source_->is_target() && w_ > 0 && h_ > 0;
        for (int y = 0; all && y < h_; ++y) {
            const Pixel* row = source_->image.row(y_ + y) + x_;
            for (int x = 0; x < w_ && all; ++x) all = row[x].a == 255;
        }
        opaque_ = all ? 1 : 0;
    }
    return opaque_ == 1;
}

bool Texture::opaque_columns(int x0, int x1) const {
    x0 = std::max(0, x0), x1 = std::min(w_, x1);
    // Empty ranges leave here, so the initial 0 to 0 entry is never taken for an answer.
    if (!source_ || source_->is_target() || x0 >= x1 || h_ <= 0) return false;
    // Panels ask every frame, of the same columns.
    if (columns_x0_ == x0 && columns_x1_ == x1) return columns_opaque_;
    bool all = true;
    for (int y = 0; all && y < h_; ++y) {
        const Pixel* row = source_->image.row(y_ + y) + x_;
        for (int x = x0; all && x < x1; ++x) all = row[x].a == 255;
    }
    columns_x0_ = x0, columns_x1_ = x1, columns_opaque_ = all;
    return all;
}

Image Texture::to_image() const {
    if (!source_ || source_->is_target()) return {};
    return source_->image.crop(x_, y_, w_, h_);
}

}  // namespace engine
