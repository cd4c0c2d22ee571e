#pragma once
// A character's saved tile written into the record of a stopped dedicated server, as an
// operator would: at the next start the server lets the character in there.
#include <string>

#include "engine/core/ascii_text.hpp"
#include "engine/core/files.hpp"
#include "engine/core/json.hpp"

namespace tavri::test {

// False when the record cannot be read or written.
inline bool save_tile_of(const std::string& user_dir, const std::string& name, int x, int y) {
    const std::string file = user_dir + "/server/chars/" + engine::ascii_lower(name) + ".json";
    engine::Json rec = engine::load_json_object(file);
    if (!rec.contains("save") || !rec["save"].is_object()) return false;
    rec["save"]["pos"] = engine::Json::array({x, y, 0});
    return engine::write_text(file, rec.dump());
}

}  // namespace tavri::test
