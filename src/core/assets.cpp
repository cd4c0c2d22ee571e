/*
 * Turns numeric pack, sprite and texture identifiers into pictures by walking a JSON index, and
 * caches what it finds. Index lookups hand back references into the loaded JSON, or a shared empty
 * value on a miss, so they chain without null checks. Picture lookups go from the texture record
 * to its sheet path, to the sheet texture, to a region cut from that sheet, with sheets and
 * pictures cached separately. Loading an index empties every cache and the map, so references
 * obtained earlier must not be used afterwards.
 */
#include "core/assets.hpp"

#include <algorithm>
#include <unordered_set>

#include "core/items.hpp"
#include "engine/core/files.hpp"
#include "engine/core/log.hpp"
#include "engine/core/paths.hpp"
#include "engine/gfx/image.hpp"

namespace tavri {

using engine::Json;

namespace {

// A function-local static, so a reference returned for a failed lookup stays valid after the call.
const Json& empty_object() {
    static const Json e = Json::object();
    return e;
}

const Json& empty_array() {
    static const Json e = Json::array();
    return e;
}

// A missing key, a value of another type and a non-object parent all give the same empty object,
// which lets callers nest calls and test only the final result.
const Json& child_object(const Json& obj, const std::string& key) {
    if (!obj.is_object()) return empty_object();
    auto it = obj.find(key);
    return it != obj.end() && it->is_object() ? *it : empty_object();
}

// Decimal text of a whole number from a frame or row field; nullopt-like -1 when absent.
int64_t field_int(const Json& v) { return engine::to_int(v, -1); }

}  // namespace

Assets& Assets::instance() {
    static Assets assets;
    return assets;
}

Assets::Assets() { load(); }

void Assets::load() { load_from(engine::data_path("data/packs.json"), engine::data_path("assets")); }

// State is reset before the file is read, so a failed load leaves an empty index instead of the
// previous one. The headless flag is kept.
void Assets::load_from(const std::string& index_path, const std::string& assets_root) {
    packs_ = Json::object();
    assets_root_ = assets_root;
    sheets_.clear();
    pictures_.clear();
    ui_.clear();
    map_ = Json::object();
    auto text = engine::read_text(index_path);
    if (!text) {
        engine::log_error("data/packs.json tidak ditemukan - jalankan tools/build_data.py");
        return;
    }
    auto parsed = engine::parse_json(*text);
    if (parsed && parsed->is_object()) packs_ = std::move(*parsed);
}

const Json& Assets::pack(int64_t pack) const { return child_object(packs_, std::to_string(pack)); }

const Json& Assets::entry(int64_t pack_no, int64_t si, std::string_view group) const {
    const Json& groups = child_object(pack(pack_no), "groups");
    std::string key = std::to_string(si);
    if (!group.empty()) return child_object(child_object(groups, std::string(group)), key);
    // An entry that exists but is empty counts as a miss and the search moves on. If index 7 is
    // filled in both "items" and "effects", the "items" entry wins because that group comes
    // earlier.
    for (std::string_view g : SEARCH_GROUPS) {
        const Json& e = child_object(child_object(groups, std::string(g)), key);
        if (!e.empty()) return e;
    }
    return empty_object();
}

const Json& Assets::frames(int64_t pack_no, int64_t si, std::string_view anim, std::string_view group) const {
    const Json& anims = child_object(entry(pack_no, si, group), "a");
    // Must come before the fallback below, since front() needs at least one animation.
    if (anims.empty()) return empty_array();
    auto pick = anims.find(std::string(anim));
    const Json& a = pick != anims.end() ? *pick : anims.front();
    return engine::json_array(a, "f");
}

// For "0,1,5" the text after the first comma is "1,5", cut at the next comma to "1", giving true.
// The comparison is textual, so "0, 1" and "0,1.0" give false, as does text without a comma.
bool Assets::tf_flip_x(std::string_view tf) {
    size_t comma = tf.find(',');
    if (comma == std::string_view::npos) return false;
    std::string_view second = tf.substr(comma + 1);
    second = second.substr(0, second.find(','));
    return second == "1";
}

std::string Assets::sheet_path(int64_t pack_no, std::string_view file) const {
    // A sheet lies in its pack's folder; a name that climbs out of it is refused.
    if (file.empty() || file == "." || file == ".." || file.find('/') != std::string_view::npos ||
        file.find('\\') != std::string_view::npos || file.find('\0') != std::string_view::npos)
        return {};
    return assets_root_ + "/packs/" + std::to_string(pack_no) + "/" + std::string(file);
}

// The full path is the cache key, so it has to match what sheet_path builds for adopted sheets to
// be found.
engine::TextureRef Assets::sheet(int64_t pack_no, const std::string& file) {
    if (headless_) return nullptr;
    std::string path = sheet_path(pack_no, file);
    if (path.empty()) return nullptr;
    if (auto it = sheets_.find(path); it != sheets_.end()) return it->second;
    engine::TextureRef tex;
    if (engine::file_exists(path))
        if (auto img = engine::Image::load_png(path)) tex = engine::Texture::from_image(std::move(*img));
    // Null is stored too, so a missing or undecodable sheet is not tried again on each request.
    sheets_.emplace(path, tex);
    return tex;
}

void Assets::adopt_sheet(const std::string& path, engine::TextureRef tex) {
    if (headless_ || !tex) return;
    // Overwrites instead of inserting, so a null cached by an earlier failed read gives way to the
    // adopted texture.
    sheets_.insert_or_assign(path, std::move(tex));
}

// Misses are cached as empty records. The returned reference points into a std::map, so adding
// other pictures does not invalidate it; reloading the index does.
const SpritePicture& Assets::sprite(int64_t pack_no, int64_t tex_id) {
    auto key = std::make_pair(pack_no, tex_id);
    if (auto it = pictures_.find(key); it != pictures_.end()) return it->second;
    SpritePicture pic;
    const Json& rec = child_object(child_object(pack(pack_no), "tex"), std::to_string(tex_id));
    const Json& p = engine::json_array(rec, "p");
    const Json& s = engine::json_array(rec, "s");
    const Json& o = engine::json_array(rec, "o");
    std::string file = engine::json_str(rec, "f", "");
    if (!rec.empty() && !file.empty() && p.size() >= 2 && s.size() >= 2) {
        // The clamp keeps x + w and y + h within 2,000,000, so the bounds check below cannot
        // overflow an int.
        auto num = [](const Json& v) { return static_cast<int>(std::clamp<int64_t>(engine::to_int(v, 0), -1000000, 1000000)); };
        int x = num(p[0]), y = num(p[1]);
        pic.w = num(s[0]);
        pic.h = num(s[1]);
        if (o.size() >= 2) {
            pic.off_x = num(o[0]);
            pic.off_y = num(o[1]);
        }
        // Without a texture there is no sheet size to check against, so an acceptable file name is
        // enough and the size and offsets come straight from the index.
        if (headless_) {
            pic.found = !sheet_path(pack_no, file).empty();
        } else if (auto atlas = sheet(pack_no, file)) {
            // A region outside its sheet is a broken index entry; it is skipped like a missing sheet.
            if (x >= 0 && y >= 0 && pic.w > 0 && pic.h > 0 && x + pic.w <= atlas->width() &&
                y + pic.h <= atlas->height()) {
                // With a sheet 128 wide, x = 64 and w = 64 just fits, while x = 96 would reach 160
                // and leave the picture empty.
                pic.tex = engine::Texture::region(atlas, x, y, pic.w, pic.h);
                pic.found = true;
            }
        }
    }
    // Drops any size and offsets already read, so a miss never carries partial data.
    if (!pic.found) pic = SpritePicture{};
    return pictures_.emplace(key, std::move(pic)).first->second;
}

// Any failed step returns the default record; the transform and frames are filled only once the
// first frame's picture is found.
StaticSprite Assets::static_sprite(int64_t pack_no, int64_t si) {
    StaticSprite out;
    const Json& fr = frames(pack_no, si, "1");
    if (fr.empty() || !fr.front().is_object()) return out;
    const Json& first = fr.front();
    const SpritePicture& pic = sprite(pack_no, field_int(first.value("id", Json())));
    if (pic.empty()) return out;
    out.pic = pic;
    out.tf = engine::json_str(first, "tf", "");
    out.frames = fr;
    return out;
}

engine::TextureRef Assets::ui(const std::string& name) {
    if (auto it = ui_.find(name); it != ui_.end()) return it->second;
    engine::TextureRef tex;
    bool safe = !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
                name.find("..") == std::string::npos;
    // A refused name skips the file read but still reaches the warning and the cache below.
    if (!headless_ && safe) {
        std::string path = assets_root_ + "/ui/" + name + ".png";
        if (engine::file_exists(path))
            if (auto img = engine::Image::load_png(path)) tex = engine::Texture::from_image(std::move(*img));
    }
    if (!tex && !headless_) engine::log_warning("UI texture tidak ada: " + name);
    // Caching null as well is what limits the warning to one per name.
    ui_.emplace(name, tex);
    return tex;
}

const Json& Assets::load_map(const std::string& path) {
    // Emptiness marks the map as not yet read, so after a failed read the next call tries again.
    if (!map_.empty()) return map_;
    std::string file = path.empty() ? engine::data_path("data/peta_baru.json") : path;
    if (auto parsed = engine::read_json_object(file)) map_ = std::move(*parsed);
    return map_;
}

// Resolves a frame to its sheet path through the index alone, without opening the image or
// checking that it exists.
std::string Assets::texture_sheet(int64_t pack_no, const Json& frame) const {
    if (!frame.is_object()) return {};
    const Json& rec = child_object(child_object(pack(pack_no), "tex"), std::to_string(field_int(frame.value("id", Json()))));
    std::string file = engine::json_str(rec, "f", "");
    return file.empty() ? std::string() : sheet_path(pack_no, file);
}

// The set filters repeats while the vector keeps first-met order: map sprites, then pack 11, items
// and monsters.
std::vector<std::string> Assets::atlas_paths_for_map() {
    std::vector<std::string> out;
    std::unordered_set<std::string> seen;
    auto add = [&](const std::string& p) {
        if (!p.empty() && seen.insert(p).second) out.push_back(p);
    };
    auto add_frames = [&](int64_t pack_no, const Json& fr) {
        for (const Json& f : fr) add(texture_sheet(pack_no, f));
    };

    // Uses the map already held, if there is one; to preload for another map file, load_map must
    // be called with its path first.
    const Json& map = load_map();
    for (const char* layer : {"ground", "border", "objects"}) {
        for (const Json& row : engine::json_array(map, layer)) {
            // Elements 2 and 3 are read as pack and sprite index, so shorter rows are skipped. A
            // row [5, 8, 3, 120] adds the sheets of sprite 120 in pack 3.
            if (!row.is_array() || row.size() < 4) continue;
            int64_t pack_no = field_int(row[2]);
            add_frames(pack_no, frames(pack_no, field_int(row[3]), "1"));
        }
    }
    // Every texture record of this pack contributes its sheet, whether or not a sprite frame
    // refers to it.
    for (const Json& rec : child_object(pack(11), "tex")) {
        std::string file = engine::json_str(rec, "f", "");
        if (!file.empty()) add(sheet_path(11, file));
    }
    const Items& items = Items::instance();
    for (const Json& def : items.defs()) {
        int64_t pack_no = engine::json_int(def, "pack", -1);
        // Naming the group keeps an equal index in "statics", which is searched first, from being
        // picked instead.
        add_frames(pack_no, frames(pack_no, engine::json_int(def, "si", -1), "1", "items"));
    }
    for (const Json& mon : items.monsters()) {
        int64_t pack_no = engine::json_int(mon, "pack", -1);
        const Json& anims = child_object(entry(pack_no, engine::json_int(mon, "si", -1), "creatures"), "a");
        // Monsters contribute the frames of all their animations, whereas map objects and items
        // contribute a single one.
        for (const Json& a : anims) add_frames(pack_no, engine::json_array(a, "f"));
    }
    return out;
}

}  // namespace tavri
