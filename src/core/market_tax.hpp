#pragma once
// The market's tax on a sale, as parts per million of the gold and rounded down, so the
// sell dialog shows exactly what the server takes. The server reads its rate from the
// market settings and names it in its market replies; until the client has heard it (and
// offline) the default stands.
#include <cstdint>
#include <optional>

#include "engine/core/json.hpp"

namespace tavri {

class MarketTax {
public:
    static constexpr int64_t PPM = 1'000'000;
    static constexpr int64_t DEFAULT_PPM = 40'000;

    // The tax on `gold` (none on nothing or less).
    static int64_t of(int64_t gold, int64_t ppm);
    // A rate as the market file writes it (0.04); none when it is no number or outside 0..1.
    static std::optional<int64_t> ppm_from_rate(const engine::Json& rate);
    // A rate as a reply names it (parts per million); none when it is no whole number in range.
    static std::optional<int64_t> ppm_from_reply(const engine::Json& ppm);
};

}  // namespace tavri
