#pragma once
// A key of a data table read as text, whether the file wrote it as a string or a number
// (crop ids, rent plan ids): the same key either way, and "" for anything else.
#include <string>

#include "engine/core/json.hpp"

namespace tavri {

struct TableKey {
    static std::string text(const engine::Json& v) {
        if (v.is_string()) return v.get<std::string>();
        if (v.is_number_integer() || v.is_number_unsigned()) return std::to_string(engine::to_int(v, 0));
        if (v.is_number_float()) return engine::dump_compact(v);
        return "";
    }
};

}  // namespace tavri
