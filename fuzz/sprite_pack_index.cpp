// The sprite-pack index and the map file from arbitrary bytes, then the lookups of the
// map builder and the preload list. Input: index text, NUL, map text.
#include <cstdlib>

#include "core/assets.hpp"
#include "fuzz_input.hpp"

using engine::Json;
using tavri::Assets;

// One Assets object serves all inputs and both headless modes, so each load also runs over what
// the previous one left behind.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto parts = fuzz::split(data, size, 2);
    std::string index = fuzz::scratch_file("packs.json", parts[0]);
    std::string map = fuzz::scratch_file("map.json", parts[1]);
    Assets& assets = Assets::instance();
    for (bool headless : {true, false}) {
        assets.set_headless(headless);
        assets.load_from(index, fuzz::scratch_dir() + "/assets");
        assets.load_map(map);
        // Shared by the entries and textures of all packs and renewed for each mode, so that a
        // huge index cannot make one input slow.
        int budget = 200;
        for (auto p = assets.packs().begin(); p != assets.packs().end() && budget > 0; ++p) {
            // A key that is not a number becomes 0 and is looked up all the same.
            int64_t pack = std::strtoll(p.key().c_str(), nullptr, 10);
            for (const Json& group : engine::json_object(p.value(), "groups")) {
                // Iterator keys exist only for objects; calling key() while walking an array would
                // throw.
                if (!group.is_object()) continue;
                for (auto e = group.begin(); e != group.end() && budget-- > 0; ++e) {
                    int64_t si = std::strtoll(e.key().c_str(), nullptr, 10);
                    assets.entry(pack, si);
                    for (const Json& f : assets.frames(pack, si, "7")) {
                        Assets::tf_flip_x(engine::json_str(f, "tf", ""));
                        // A frame without an id asks for sprite -1, which covers the lookup of an
                        // unknown picture.
                        const auto& pic = assets.sprite(pack, engine::json_int(f, "id", -1));
                        pic.draw_x(true);
                    }
                    assets.static_sprite(pack, si);
                }
            }
            for (auto t = engine::json_object(p.value(), "tex").begin();
                 t != engine::json_object(p.value(), "tex").end() && budget-- > 0; ++t)
                assets.sprite(pack, std::strtoll(t.key().c_str(), nullptr, 10));
        }
        assets.atlas_paths_for_map();
    }
    return 0;
}
