#pragma once
// Item categories and the filters of the item shop, the workshop and the player market.
// Client screens and the server's market call the same functions, so a filter means the
// same on both sides. Everything is computed from the item table of Items.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/json.hpp"

namespace tavri {

class MarketData {
public:
    struct Category {
        std::string_view key;
        std::string_view label;
    };
    static constexpr std::array<Category, 16> CATS = {{
        {"all", "Semua Kategori"}, {"weapon", "Senjata"},       {"shield", "Perisai"},
        {"helm", "Helm"},          {"armor", "Armor"},          {"legs", "Celana"},
        {"amulet", "Kalung"},      {"ring", "Cincin"},          {"bag", "Tas"},
        {"gather", "Hasil Gathering"}, {"tool", "Alat"},        {"food", "Makanan"},
        {"potion", "Ramuan"},      {"book", "Buku Keahlian"},   {"rare", "Item Langka"},
        {"other", "Lainnya"},
    }};
    // Choice lists; the position in a list is the value a filter stores.
    static constexpr std::array<std::string_view, 9> TIERS = {"Semua Tier", "T1", "T2", "T3", "T4",
                                                              "T5",         "T6", "T7", "T8"};
    static constexpr std::array<std::string_view, 5> ENCHANTS = {"Semua Enchant", ".0 (dasar)", ".2", ".3", ".4"};
    static constexpr std::array<std::string_view, 6> QUALS = {"Semua Kualitas", "Normal",   "Bagus",
                                                              "Luar Biasa",     "Istimewa", "Mahakarya"};

    static std::string cat_of(int64_t id);
    static std::string cat_name(std::string_view key);
    static int64_t tier_raw(int64_t id);
    // `v` when tier >= 2 and v >= 2, else 0; not clamped.
    static int64_t ench_raw(int64_t id);
    static int64_t qual_raw(int64_t id);
    // Filter keys: cat, tier, ench, voc, qual, q (all optional).
    static bool matches(int64_t id, const engine::Json& filter);
    // Listed and not marked no_trade.
    static bool tradeable(int64_t id);
    // 1500000 -> "1.500.000", -1500 -> "-1.500".
    static std::string fmt_gold(int64_t v);
    // "habis", "%dh" days, "%dj" hours, "%dm" minutes (at least 1).
    static std::string fmt_left(int64_t sec);
};

}  // namespace tavri
