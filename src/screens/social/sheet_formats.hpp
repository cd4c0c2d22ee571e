#pragma once
// The player sheet's texts of times and numbers: how long ago a kill was, its date on the
// game's clock (UTC+7) and counts with "." between groups of three digits. Times come from
// records other peers wrote, so every value, negative or far off, gives a text.
#include <cstdint>
#include <string>

namespace tavri {

class SheetFormats {
public:
    static constexpr int64_t ZONE_SECONDS = 7 * 3600;

    // "baru saja", "%d menit lalu", "%d jam lalu" or "%d hari lalu"; a time ahead of `now`
    // reads "baru saja".
    static std::string ago(int64_t now, int64_t t);
    // "%d %s %d, %02d:%02d": day, month name, year, hour, minute.
    static std::string date(int64_t t);
    // The magnitude, "1.200.000".
    static std::string num(int64_t n);

    struct Civil {
        int64_t year;
        int month, day, hour, minute;
    };
    // The calendar time of `t` unix seconds on the game's clock, for any 64-bit value.
    static Civil civil(int64_t t);
};

}  // namespace tavri
