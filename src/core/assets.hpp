#pragma once
// Every picture of the game is found here: numbered sprite packs (sheets cut by the index
// data/packs.json into pictures, grouped into sprites with animations), interface images
// by name, and the one world map file. Lives for the program's life on every peer; the
// dedicated server runs it headless (index and map, never a texture).
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/sprite_picture.hpp"
#include "engine/core/json.hpp"
#include "engine/gfx/texture.hpp"

namespace tavri {

class Assets {
public:
    static constexpr int TILE = 64;
    // Groups searched, in this order, when a lookup names none ("outfits" only by name).
    static constexpr std::string_view SEARCH_GROUPS[] = {"statics", "items", "creatures", "effects", "icons"};

    static Assets& instance();

    // Reads data/packs.json of the packaged folder (again) and forgets every cache.
    void load();
    // Same from another index file, with sheets under assets_root/packs/<pack>/ and
    // interface images under assets_root/ui/ (tests, tools).
    void load_from(const std::string& index_path, const std::string& assets_root);
    // Headless: pictures come from the index only; no image file is ever read.
    void set_headless(bool on) { headless_ = on; }
    bool headless() const { return headless_; }

    const engine::Json& packs() const { return packs_; }

    // Sprite entry of index si: in that group only, or with an empty group the first one
    // found in SEARCH_GROUPS. An empty object when missing.
    const engine::Json& entry(int64_t pack, int64_t si, std::string_view group = "") const;
    // Frame records of the animation; the entry's first animation (file order) when it
    // lacks that one; an empty array without entry or animations.
    const engine::Json& frames(int64_t pack, int64_t si, std::string_view anim = "1",
                               std::string_view group = "") const;
    // True when the transform text's second comma-separated field is "1".
    static bool tf_flip_x(std::string_view tf);

    // Picture of a texture identifier; an empty record when the pack, the identifier or
    // (with textures on) the sheet is missing. Cached, shared by all callers.
    const SpritePicture& sprite(int64_t pack, int64_t tex_id);
    // First frame of animation "1" of the entry found without a group.
    StaticSprite static_sprite(int64_t pack, int64_t si);
    // Interface image assets/ui/<name>.png; warns once per missing name.
    engine::TextureRef ui(const std::string& name);
    // Whole sheet image of a pack; null when missing (no warning).
    engine::TextureRef sheet(int64_t pack, const std::string& file);
    // Hands over a sheet decoded in the background (a path of atlas_paths_for_map), so
    // pictures cut from it later need no file read. Pictures already cut keep theirs.
    void adopt_sheet(const std::string& path, engine::TextureRef tex);

    // The map record: read on the first call that finds a valid file, then kept; later
    // paths are ignored. An empty path means data/peta_baru.json of the packaged folder.
    const engine::Json& load_map(const std::string& path = "");
    // Sheets to preload before play, each once, in the order first met.
    std::vector<std::string> atlas_paths_for_map();

    // Full path of a sheet file of a pack; empty for a file name that leaves its folder.
    std::string sheet_path(int64_t pack, std::string_view file) const;

private:
    Assets();
    const engine::Json& pack(int64_t pack) const;
    // Sheet path of a texture identifier of the pack, empty when unknown.
    std::string texture_sheet(int64_t pack, const engine::Json& frame) const;

    engine::Json packs_ = engine::Json::object();
    std::string assets_root_;
    bool headless_ = false;
    std::unordered_map<std::string, engine::TextureRef> sheets_;  // by full path
    std::map<std::pair<int64_t, int64_t>, SpritePicture> pictures_;
    std::unordered_map<std::string, engine::TextureRef> ui_;
    engine::Json map_ = engine::Json::object();
};

}  // namespace tavri
