/*
 * Runs a program over a CPU copy of a texture's pixels and keeps the result.
 */
#include "engine/gfx/material_cache.hpp"

namespace engine {

TextureRef MaterialCache::get(const TextureRef& tex, const std::string& key, const Program& program) {
    if (!tex) return nullptr;
    // The key must name every parameter of the program, since a hit returns without running it.
    std::string k = std::to_string(tex->id()) + '|' + key;
    if (auto it = cache_.find(k); it != cache_.end()) return it->second;
    Image img = tex->to_image();
    if (img.empty()) return tex;
    program(img);
    TextureRef out = Texture::from_image(std::move(img), tex->filter());
    cache_[k] = out;
    return out;
}

MaterialCache& MaterialCache::global() {
    static MaterialCache cache;
    return cache;
}

}  // namespace engine
