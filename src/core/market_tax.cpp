/*
 * Turns rates into whole parts per million, rejecting bad ones instead of clamping them, and
 * computes the tax without floating point.
 */
#include "core/market_tax.hpp"

#include <cmath>

namespace tavri {

int64_t MarketTax::of(int64_t gold, int64_t ppm) {
    if (gold <= 0 || ppm <= 0) return 0;
    // The product may exceed 64 bits, hence __int128. 1999 gold at 40000 ppm is 79.96, cut to 79.
    return static_cast<int64_t>(static_cast<__int128>(gold) * ppm / PPM);
}

std::optional<int64_t> MarketTax::ppm_from_rate(const engine::Json& rate) {
    if (!rate.is_number()) return std::nullopt;
    const double r = rate.get<double>();
    // Phrased positively so that NaN fails as well.
    if (!(r >= 0.0 && r <= 1.0)) return std::nullopt;
    return std::llround(r * static_cast<double>(PPM));
}

std::optional<int64_t> MarketTax::ppm_from_reply(const engine::Json& ppm) {
    if (!ppm.is_number_integer() && !ppm.is_number_unsigned()) return std::nullopt;
    const int64_t v = engine::to_int(ppm, -1);
    if (v < 0 || v > PPM) return std::nullopt;
    return v;
}

}  // namespace tavri
