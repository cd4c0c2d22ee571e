#pragma once
// Reading what the bot printed: one JSON object per line, each naming its "event".
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json.hpp"

namespace tavri::test {

// Every line of `out` that parses as JSON, in order.
inline std::vector<engine::Json> json_lines(const std::string& out) {
    std::vector<engine::Json> lines;
    size_t pos = 0;
    for (size_t nl; (nl = out.find('\n', pos)) != std::string::npos; pos = nl + 1)
        if (auto j = engine::parse_json(std::string_view(out).substr(pos, nl - pos))) lines.push_back(*j);
    return lines;
}

// The first line whose "event" is `name`; null when there is none.
inline const engine::Json* event(const std::vector<engine::Json>& lines, std::string_view name) {
    for (const auto& l : lines)
        if (l.is_object() && l.value("event", "") == name) return &l;
    return nullptr;
}

}  // namespace tavri::test
