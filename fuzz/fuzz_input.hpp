#pragma once
// Helpers shared by the fuzz targets: splitting one input into several files' texts, and
// a private scratch folder for loaders that read from disk.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/files.hpp"
#include "engine/core/json.hpp"
#include "engine/core/paths.hpp"

namespace fuzz {

// Up to n parts separated by NUL bytes; missing parts are empty.
inline std::vector<std::string_view> split(const uint8_t* data, size_t size, size_t n) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> parts;
    while (parts.size() + 1 < n) {
        size_t cut = in.find('\0');
        if (cut == std::string_view::npos) break;
        parts.push_back(in.substr(0, cut));
        in.remove_prefix(cut + 1);
    }
    parts.push_back(in);
    while (parts.size() < n) parts.emplace_back();
    return parts;
}

inline const std::string& scratch_dir() {
    static const std::string dir = [] {
        // Inside the user folder, which the fuzz runner makes fresh and removes.
        std::string d = engine::user_path("fuzz-scratch");
        engine::make_dirs(d);
        return d;
    }();
    return dir;
}

// Writes text to a file of the scratch folder and returns its path.
inline std::string scratch_file(const std::string& name, std::string_view text) {
    std::string path = scratch_dir() + "/" + name;
    engine::write_text(path, text);
    return path;
}

// The text's JSON object, or an empty object for anything else.
inline engine::Json object_or_empty(std::string_view text) {
    auto j = engine::parse_json(text);
    return j && j->is_object() ? *j : engine::Json::object();
}

// A map record from the text with the layers a world needs, and a square of ground cells
// (side `ground`) from the top-left corner for what the map places to stand on.
inline engine::Json map_with_ground(std::string_view text, int ground) {
    engine::Json map = object_or_empty(text);
    for (const char* k : {"ground", "border", "objects", "blocked"})
        if (!map.contains(k) || !map[k].is_array()) map[k] = engine::Json::array();
    for (int y = 0; y < ground; ++y)
        for (int x = 0; x < ground; ++x) map["ground"].push_back({x, y, 30, 40});
    return map;
}

}  // namespace fuzz
