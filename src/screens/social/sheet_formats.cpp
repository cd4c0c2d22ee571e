#include "screens/social/sheet_formats.hpp"

#include <limits>

#include "engine/core/format.hpp"

namespace tavri {

namespace {

constexpr int64_t DAY = 86400;
const char* const MONTHS[12] = {"Jan", "Feb", "Mar", "Apr", "Mei", "Jun", "Jul", "Agu", "Sep", "Okt", "Nov", "Des"};

int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0 && (a % b < 0) != (b < 0)) ? 1 : 0); }

}  // namespace

std::string SheetFormats::ago(int64_t now, int64_t t) {
    if (t >= now) return "baru saja";
    // Unsigned, so a far past time does not overflow the difference.
    const uint64_t d = static_cast<uint64_t>(now) - static_cast<uint64_t>(t);
    if (d < 60) return "baru saja";
    if (d < 3600) return engine::format("%d menit lalu", {int64_t(d / 60)});
    if (d < 86400) return engine::format("%d jam lalu", {int64_t(d / 3600)});
    return engine::format("%d hari lalu", {int64_t(d / 86400)});
}

SheetFormats::Civil SheetFormats::civil(int64_t t) {
    // The zone shift saturates at the ends of the range instead of wrapping.
    const int64_t top = std::numeric_limits<int64_t>::max();
    const int64_t local = t > top - ZONE_SECONDS ? top : t + ZONE_SECONDS;
    const int64_t days = floor_div(local, DAY);
    // The remainder taken directly: days * DAY overflows at the far negative end.
    const int64_t rest = local % DAY;
    const int64_t secs = rest < 0 ? rest + DAY : rest;
    // Days since 1970-01-01 to year, month, day in the proleptic Gregorian calendar,
    // counted from 0000-03-01 in 400-year eras so leap days fall at the end of a year.
    const int64_t z = days + 719468;
    const int64_t era = floor_div(z, 146097);
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    return {year, month, day, static_cast<int>(secs / 3600), static_cast<int>(secs % 3600 / 60)};
}

std::string SheetFormats::date(int64_t t) {
    const Civil c = civil(t);
    return engine::format("%d %s %d, %02d:%02d",
                          {int64_t(c.day), std::string(MONTHS[c.month - 1]), c.year, int64_t(c.hour), int64_t(c.minute)});
}

std::string SheetFormats::num(int64_t n) {
    uint64_t m = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
    std::string digits;
    int in_group = 0;
    do {
        if (in_group == 3) digits.push_back('.'), in_group = 0;
        digits.push_back(static_cast<char>('0' + m % 10));
        m /= 10;
        ++in_group;
    } while (m > 0);
    return std::string(digits.rbegin(), digits.rend());
}

}  // namespace tavri
