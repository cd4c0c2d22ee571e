#pragma once
#include <functional>
#include <string>
#include <unordered_map>

#include "engine/gfx/texture.hpp"

namespace engine {

// Recoloured copies of textures, made once per (texture, parameter key) and kept: the
// renderer has no shaders, so a "material" is a picture computed on the CPU.
class MaterialCache {
public:
    using Program = std::function<void(Image&)>;
    // The texture run through program, cached under (texture id, key). A render target
    // (no CPU pixels) comes back unchanged.
    TextureRef get(const TextureRef& tex, const std::string& key, const Program& program);
    size_t size() const { return cache_.size(); }
    void clear() { cache_.clear(); }
    static MaterialCache& global();

private:
    std::unordered_map<std::string, TextureRef> cache_;
};

}  // namespace engine
