#pragma once
// The PvP settings table: numbers read with a default, the named zones with their texts
// and colours, and the arena record. A missing table or one that is not an object leaves
// every key at its default.
#include <string>
#include <string_view>

#include "engine/core/color.hpp"
#include "engine/core/json.hpp"

namespace tavri {

class PvpSettings {
public:
    static constexpr const char* PATH = "data/pvp.json";

    struct ZoneInfo {
        std::string name = "Zona";
        std::string desc;
        engine::Color color{1, 1, 1, 1};
    };

    PvpSettings() = default;
    explicit PvpSettings(engine::Json table);
    // The packaged table (with the table reader's warnings when it cannot be used).
    static PvpSettings load();

    const engine::Json& cfg() const { return cfg_; }
    double num(std::string_view key, double def) const;
    bool flag(std::string_view key, bool def) const;
    ZoneInfo zone_info(int zone) const;
    // The arena record; empty when there is none.
    const engine::Json& arena() const;
    double arena_num(std::string_view key, double def) const;

    // Whole minutes and the rest as two digits: "15:00", "0:07".
    static std::string mmss(double seconds);

private:
    engine::Json cfg_ = engine::Json::object();
};

}  // namespace tavri
