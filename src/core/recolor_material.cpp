#include "core/recolor_material.hpp"

#include <unordered_map>

#include "engine/gfx/material_cache.hpp"

namespace tavri {

namespace {
std::unordered_map<std::string, std::shared_ptr<const RecolorMaterial>>& cache() {
    static std::unordered_map<std::string, std::shared_ptr<const RecolorMaterial>> c;
    return c;
}
}  // namespace

std::shared_ptr<const RecolorMaterial> RecolorMaterial::material_for(const engine::Json& p) {
    if (!p.is_object() || p.empty()) return nullptr;
    std::string key = engine::dump_compact(p);
    auto it = cache().find(key);
    if (it != cache().end()) return it->second;
    auto params = engine::RecolorParams::from_json(p);
    if (!params) return nullptr;
    auto m = std::make_shared<const RecolorMaterial>(*params);
    cache().emplace(std::move(key), m);
    return m;
}

size_t RecolorMaterial::cached_count() { return cache().size(); }

engine::TextureRef RecolorMaterial::apply(const engine::TextureRef& tex) const {
    if (!tex) return tex;
    engine::RecolorParams prm = params_;
    return engine::MaterialCache::global().get(tex, "recolor:" + prm.key(),
                                               [prm](engine::Image& img) { prm.apply(img); });
}

}  // namespace tavri
