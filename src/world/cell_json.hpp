#pragma once
// Cells as the map file and the tables write them: [x, y] arrays of numbers (reals are
// truncated) and "x,y" keys. Anything else is not a cell.
#include <optional>
#include <string_view>

#include "engine/core/cell.hpp"
#include "engine/core/json.hpp"

namespace tavri {

struct CellJson {
    // An array whose first two elements are numbers.
    static std::optional<engine::Cell> from_array(const engine::Json& v);
    // Two whole numbers separated by a comma, blanks around each allowed.
    static std::optional<engine::Cell> from_key(std::string_view key);
    // Every element of an array that is a cell, in order; not an array gives none.
    static std::vector<engine::Cell> list(const engine::Json& arr);
};

}  // namespace tavri
