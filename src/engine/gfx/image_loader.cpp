#include "engine/gfx/image_loader.hpp"

#include <SDL.h>

namespace engine {

ImageLoader::ImageLoader(int threads) {
    for (int i = 0; i < std::max(1, threads); ++i) workers_.emplace_back([this] { work(); });
}

ImageLoader::~ImageLoader() {
    {
        std::lock_guard<std::mutex> l(mu_);
        quit_ = true;
    }
    cv_.notify_all();
    for (auto& t : workers_) t.join();
}

void ImageLoader::request(const std::string& path) {
    {
        std::lock_guard<std::mutex> l(mu_);
        if (status_.count(path)) return;
        status_[path] = Status::pending;
        queue_.push_back(path);
    }
    cv_.notify_one();
}

void ImageLoader::work() {
    while (true) {
        std::string path;
        {
            std::unique_lock<std::mutex> l(mu_);
            cv_.wait(l, [&] { return quit_ || !queue_.empty(); });
            if (quit_) break;
            path = std::move(queue_.front());
            queue_.pop_front();
        }
        auto img = Image::load_png(path);
        std::lock_guard<std::mutex> l(mu_);
        results_.push_back({std::move(path), std::move(img)});
    }
    // The decoder keeps per-thread state (error text) that only this call frees.
    SDL_TLSCleanup();
}

void ImageLoader::poll(size_t max_items) {
    std::deque<Result> ready;
    {
        std::lock_guard<std::mutex> l(mu_);
        size_t n = max_items == 0 ? results_.size() : std::min(max_items, results_.size());
        for (size_t i = 0; i < n; ++i) {
            ready.push_back(std::move(results_.front()));
            results_.pop_front();
        }
    }
    for (Result& r : ready) {
        TextureRef tex = r.image ? Texture::from_image(std::move(*r.image)) : nullptr;
        std::lock_guard<std::mutex> l(mu_);
        status_[r.path] = tex ? Status::done : Status::failed;
        if (tex) textures_[r.path] = tex;
    }
}

ImageLoader::Status ImageLoader::status(const std::string& path) const {
    std::lock_guard<std::mutex> l(mu_);
    auto it = status_.find(path);
    return it == status_.end() ? Status::unknown : it->second;
}

TextureRef ImageLoader::texture(const std::string& path) const {
    std::lock_guard<std::mutex> l(mu_);
    auto it = textures_.find(path);
    return it == textures_.end() ? nullptr : it->second;
}

size_t ImageLoader::pending() const {
    std::lock_guard<std::mutex> l(mu_);
    size_t n = 0;
    for (auto& [p, s] : status_) n += s == Status::pending ? 1 : 0;
    return n;
}

}  // namespace engine
