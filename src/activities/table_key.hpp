#pragma once
// A key of a data table read as text, whether the file wrote it as a string or a number
// (crop ids, rent plan ids): the same key either way, and "" for anything else. Rows
// keyed so keep one entry per key: a later row takes the place of the earlier one.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/json.hpp"

namespace tavri {

struct TableKey {
    static std::string text(const engine::Json& v) {
        if (v.is_string()) return v.get<std::string>();
        if (v.is_number_integer() || v.is_number_unsigned()) return std::to_string(engine::to_int(v, 0));
        if (v.is_number_float()) return engine::dump_compact(v);
        return "";
    }
    // Adds a row with an `id`, or replaces the earlier row of that id where it stands.
    template <class Row>
    static void put(std::vector<Row>& rows, Row row) {
        for (Row& old : rows)
            if (old.id == row.id) {
                old = std::move(row);
                return;
            }
        rows.push_back(std::move(row));
    }
};

}  // namespace tavri
