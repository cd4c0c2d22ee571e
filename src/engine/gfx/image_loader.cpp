/*
 * Decodes on worker threads and finishes on the thread that polls. The job started by request()
 * touches no member; the function it returns makes the texture and writes both maps when poll()
 * runs it, so the maps need no lock.
 */
#include "engine/gfx/image_loader.hpp"

#include <SDL.h>

#include <algorithm>

namespace engine {

// The decoder keeps per-thread state (error text) that only SDL_TLSCleanup frees.
ImageLoader::ImageLoader(int threads) : jobs_(std::max(1, threads), [] { SDL_TLSCleanup(); }) {}

void ImageLoader::request(const std::string& path) {
    // A failed path counts as asked for too, so it is not tried again.
    if (status_.count(path)) return;
    status_[path] = Status::pending;
    jobs_.submit([this, path]() -> std::function<void()> {
        auto img = Image::load_png(path);
        return [this, path, img = std::move(img)]() mutable {
            // A failed decode and a texture that could not be made both end as failed.
            TextureRef tex = img ? Texture::from_image(std::move(*img)) : nullptr;
            status_[path] = tex ? Status::done : Status::failed;
            if (tex) textures_[path] = tex;
        };
    });
}

void ImageLoader::poll(size_t max_items) { jobs_.poll(max_items); }

ImageLoader::Status ImageLoader::status(const std::string& path) const {
    auto it = status_.find(path);
    return it == status_.end() ? Status::unknown : it->second;
}

TextureRef ImageLoader::texture(const std::string& path) const {
    auto it = textures_.find(path);
    return it == textures_.end() ? nullptr : it->second;
}

size_t ImageLoader::pending() const { return jobs_.pending(); }

}  // namespace engine
