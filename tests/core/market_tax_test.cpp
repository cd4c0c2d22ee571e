// The market tax that the server takes and the sell dialog shows: whole gold, rounded down,
// at any rate from none to all, and the rates a market file or a reply may name.
#include <gtest/gtest.h>

#include <limits>

#include "core/market_tax.hpp"

namespace tavri {
namespace {

using engine::Json;

TEST(MarketTax, TaxIsTheRatesShareRoundedDown) {
    constexpr int64_t big = std::numeric_limits<int64_t>::max();
    struct Case {
        int64_t gold, ppm, tax;
    } cases[] = {
        {300, 40'000, 12},   {999, 40'000, 39},        {24, 40'000, 0},     {25, 40'000, 1},
        {100, 0, 0},         {100, 1'000'000, 100},    {0, 40'000, 0},      {-50, 40'000, 0},
        {100, -5, 0},        {big, 40'000, big / 100 * 4 + big % 100 * 4 / 100},  // no overflow
    };
    for (const Case& c : cases) EXPECT_EQ(MarketTax::of(c.gold, c.ppm), c.tax) << c.gold << " at " << c.ppm;
}

TEST(MarketTax, RatesFromTheMarketFileAndFromAReply) {
    const std::pair<Json, std::optional<int64_t>> from_file[] = {
        {0.04, 40'000}, {0, 0}, {1, 1'000'000}, {0.123457, 123'457}, {1.5, std::nullopt}, {-0.01, std::nullopt},
        {"0.04", std::nullopt}, {Json(), std::nullopt},
    };
    for (const auto& [rate, want] : from_file) EXPECT_EQ(MarketTax::ppm_from_rate(rate), want) << rate.dump();
    const std::pair<Json, std::optional<int64_t>> from_reply[] = {
        {70'000, 70'000}, {0, 0}, {1'000'000, 1'000'000}, {1'000'001, std::nullopt}, {-1, std::nullopt},
        {0.07, std::nullopt}, {"70000", std::nullopt},
    };
    for (const auto& [ppm, want] : from_reply) EXPECT_EQ(MarketTax::ppm_from_reply(ppm), want) << ppm.dump();
}

}  // namespace
}  // namespace tavri
