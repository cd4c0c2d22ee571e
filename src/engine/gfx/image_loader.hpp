#pragma once
#include <string>
#include <unordered_map>

#include "engine/core/job_queue.hpp"
#include "engine/gfx/texture.hpp"

namespace engine {

// Loads picture files in the background: worker threads decode, poll() (on the main
// thread, once a frame) turns the decoded pictures into textures. Each request's state is
// pending, done or failed; the game itself stays single-threaded.
class ImageLoader {
public:
    enum class Status { unknown, pending, done, failed };

    explicit ImageLoader(int threads = 2);
    ImageLoader(const ImageLoader&) = delete;
    ImageLoader& operator=(const ImageLoader&) = delete;

    // Asking again for a path already asked for does nothing.
    void request(const std::string& path);
    // Hands finished work to the main thread; at most max_items per call (0 = all).
    void poll(size_t max_items = 0);
    Status status(const std::string& path) const;
    TextureRef texture(const std::string& path) const;
    size_t pending() const;

private:
    std::unordered_map<std::string, Status> status_;
    std::unordered_map<std::string, TextureRef> textures_;
    // Last, so its workers stop before the maps they report into go.
    JobQueue jobs_;
};

}  // namespace engine
