/*
 * Maps a floor stack to and from its two JSON shapes, the wire list and the file entry. Both
 * readers refuse a stack whose id is not a number, and from_entry also one without a valid tile;
 * other bad fields fall back to defaults. Both pass count and durability through count_of and
 * dur_of, so a stack they return has n of at least 1 and dur between -1 and DUR_MAX.
 */
#include "world/floor_stack.hpp"

#include <cmath>
#include <limits>

#include "core/inventory.hpp"
#include "world/cell_json.hpp"

namespace tavri {

namespace {

using engine::Json;

// A whole number from any JSON number (reals truncated, saturated); nothing otherwise.
std::optional<int64_t> whole(const Json& v) {
    // Tested before is_number_integer, which is true for unsigned values as well: get<int64_t>
    // would turn 2^63 into a negative number.
    if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        return u > uint64_t(std::numeric_limits<int64_t>::max()) ? std::numeric_limits<int64_t>::max() : int64_t(u);
    }
    if (v.is_number_integer()) return v.get<int64_t>();
    if (!v.is_number_float()) return std::nullopt;
    const double d = v.get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    // Casting a double outside the int64_t range is undefined, so the bound sits just under 2^63
    // (about 9.22e18). 1e19 becomes the maximum, while -2.7 goes on to be truncated to -2.
    if (d >= 9.2e18) return std::numeric_limits<int64_t>::max();
    if (d <= -9.2e18) return std::numeric_limits<int64_t>::min();
    return int64_t(std::trunc(d));
}

// Counts below 1 (a damaged file, a peer's slip) still leave a stack someone can take.
int64_t count_of(int64_t n) { return std::max<int64_t>(n, 1); }
// The cap is applied while the value is still 64 bits wide, so a huge one ends at DUR_MAX instead
// of wrapping in the cast to int.
int dur_of(int64_t d) { return d < 0 ? -1 : int(std::min<int64_t>(d, Inventory::DUR_MAX)); }

}  // namespace

Json FloorStack::wire() const { return Json::array({id, n, owner, until, dur}); }

std::optional<FloorStack> FloorStack::from_wire(const Json& v) {
    if (!v.is_array() || v.size() < 2) return std::nullopt;
    const auto id_v = whole(v[0]);
    if (!id_v) return std::nullopt;
    FloorStack s;
    s.id = *id_v;
    // A count that is not a number becomes 1, and so does 0: [7, 0] is one piece of item 7.
    s.n = count_of(whole(v[1]).value_or(1));
    if (v.size() >= 5) {
        if (v[2].is_string()) s.owner = v[2].get<std::string>();
        // Unlike from_entry, this keeps a time that has no owner; the lock checks ignore it, but
        // operator== still compares it.
        s.until = whole(v[3]).value_or(0);
        s.dur = dur_of(whole(v[4]).value_or(-1));
    }
    return s;
}

Json FloorStack::entry(engine::Cell tile) const {
    Json e = {{"x", tile.x}, {"y", tile.y}, {"id", id}, {"n", n}};
    if (!owner.empty()) {
        e["owner"] = owner;
        e["until"] = until;
    }
    if (dur >= 0) e["dur"] = dur;
    return e;
}

std::optional<std::pair<engine::Cell, FloorStack>> FloorStack::from_entry(const Json& e) {
    if (!e.is_object() || !e.contains("x") || !e.contains("y") || !e.contains("id")) return std::nullopt;
    const auto tile = CellJson::from_array(Json::array({e["x"], e["y"]}));
    const auto id_v = whole(e["id"]);
    if (!tile || !id_v) return std::nullopt;
    FloorStack s;
    s.id = *id_v;
    s.n = count_of(engine::json_int(e, "n", 1));
    s.owner = engine::json_str(e, "owner", "");
    // A time without an owner locks nothing and would not be written back.
    s.until = s.owner.empty() ? 0 : engine::json_int(e, "until", 0);
    s.dur = dur_of(engine::json_int(e, "dur", -1));
    return std::pair{*tile, s};
}

}  // namespace tavri
