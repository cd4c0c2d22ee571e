#pragma once
// Small maps drawn as text for the world tests. One character per cell:
//   '.' ground   '#' ground, blocked   ' ' no ground   'S' ground, the start cell
//   'h' ground, an item-shop door       'k' ground, a skin-shop door
#include <string>
#include <vector>

#include "engine/core/json.hpp"

namespace tavri::test {

inline engine::Json picture_map(const std::vector<std::string>& rows) {
    engine::Json m = {{"ground", engine::Json::array()}, {"border", engine::Json::array()},
                      {"objects", engine::Json::array()}, {"blocked", engine::Json::array()},
                      {"shops", engine::Json::array()}, {"skin_shops", engine::Json::array()},
                      {"safe_zones", engine::Json::object()}};
    for (int y = 0; y < int(rows.size()); ++y)
        for (int x = 0; x < int(rows[y].size()); ++x) {
            const char ch = rows[y][x];
            if (ch == ' ') continue;
            m["ground"].push_back({x, y, 30, 40});
            if (ch == '#') m["blocked"].push_back({x, y});
            if (ch == 'S') m["start"] = {x, y};
            if (ch == 'h') m["shops"].push_back({x, y});
            if (ch == 'k') m["skin_shops"].push_back({x, y});
        }
    return m;
}

}  // namespace tavri::test
