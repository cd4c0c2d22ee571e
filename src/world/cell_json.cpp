/*
 * Turns JSON arrays and text keys into cells, with no value at all when either coordinate fails.
 * Both forms go through an overload of whole, one for JSON numbers and one for text, and list
 * drops elements that fail without reporting them.
 */
#include "world/cell_json.hpp"

#include <charconv>
#include <cmath>
#include <limits>

namespace tavri {

namespace {

std::optional<int> whole(const engine::Json& v) {
    if (!v.is_number()) return std::nullopt;
    double d = v.get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    // Truncation goes toward zero, so 3.9 gives 3 and -0.5 gives 0. Together with the range check
    // it keeps the cast to int defined.
    d = std::trunc(d);
    // Cells far outside any map are refused rather than wrapped.
    if (d < -1e8 || d > 1e8) return std::nullopt;
    return int(d);
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::optional<int> whole(std::string_view s) {
    s = trim(s);
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The parse must use up the whole text: "1,2,3" fails because its second half "2,3" stops at
    // the comma. Overflow sets ec.
    if (ec != std::errc() || p != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

}  // namespace

std::optional<engine::Cell> CellJson::from_array(const engine::Json& v) {
    if (!v.is_array() || v.size() < 2) return std::nullopt;
    auto x = whole(v[0]), y = whole(v[1]);
    if (!x || !y) return std::nullopt;
    return engine::Cell{*x, *y};
}

std::optional<engine::Cell> CellJson::from_key(std::string_view key) {
    auto comma = key.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    auto x = whole(key.substr(0, comma)), y = whole(key.substr(comma + 1));
    if (!x || !y) return std::nullopt;
    return engine::Cell{*x, *y};
}

std::vector<engine::Cell> CellJson::list(const engine::Json& arr) {
    std::vector<engine::Cell> out;
    if (!arr.is_array()) return out;
    for (const auto& v : arr)
        if (auto c = from_array(v)) out.push_back(*c);
    return out;
}

}  // namespace tavri
