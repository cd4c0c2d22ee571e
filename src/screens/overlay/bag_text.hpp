#pragma once
// Texts and colours the bag views share: the weight line, an entry's durability line and
// the amount typed into a drop field.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/character_records.hpp"
#include "engine/core/color.hpp"

namespace tavri {

struct BagText {
    static constexpr engine::Color WEIGHT_OVER{1, 0.4f, 0.4f, 1};
    static constexpr engine::Color WEIGHT_NEAR{1, 0.85f, 0.4f, 1};
    static constexpr engine::Color WEIGHT_OK{0.85f, 0.95f, 0.85f, 1};
    static constexpr double NEAR_SHARE = 0.85;

    // "kg: 430 / 500": the weight with one decimal, a trailing ".0" dropped.
    static std::string weight_line(double carried, double capacity);
    // Red above the capacity, amber above 85 % of it, else pale green.
    static engine::Color weight_color(double carried, double capacity);
    // Empty for an item without durability, else a line break and the durability text.
    static std::string durability_line(const BagEntry& e);
    // The whole number in a typed amount: its digits, overflow held at `max`, clamped to
    // 1 ... max; a text without digits gives 1.
    static int64_t amount(std::string_view text, int64_t max);
    // Every line break made " - ", for a one-line description.
    static std::string one_line(std::string text);
};

}  // namespace tavri
