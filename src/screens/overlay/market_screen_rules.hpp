#pragma once
// What the player market screen works out without drawing: the number fields, the
// dialogs' totals and previews (whole numbers only, never overflowing), the bag's sellable
// rows, the catalogue of buy orders, and the records of the server's replies read
// defensively (a malformed reply gives empty lists and zeros, never a crash). Applying a
// reply's mirror of the bag lives here too, on the Inventory it is given.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/market_tax.hpp"
#include "engine/core/json.hpp"

namespace tavri {

class Inventory;

class MarketScreenRules {
public:
    static constexpr int PER = 8;
    static constexpr int BADGE_MAX = 99;
    static constexpr int FIELD_CHARS = 10;

    struct Row {  // one order
        std::string id;
        bool sell = true;
        int64_t item = 0, n = 0, n0 = 0, price = 0, left = 0;
        bool own = false;
        std::string who;
    };
    struct Claim {  // one collection-box entry
        int64_t item = 0, n = 0, gold = 0;
        std::string text;
    };
    struct Stack {  // [item, count]
        int64_t item = 0, n = 0;
    };
    struct Mirror {
        std::vector<Stack> take, add;
        int64_t gold_d = 0;
        int64_t rev = 0;  // the server's number of the step
    };

    // The number of a field's text: its digits in order, every other character ignored, 0
    // without a digit; saturates instead of overflowing.
    static int64_t field_value(std::string_view text);

    // Gold the seller gets for all of a sell order: g less the market tax on g, with g = the
    // count clamped to 1..have times the price (at least 1).
    static int64_t sale_preview(int64_t count, int64_t have, int64_t price, int64_t tax_ppm = MarketTax::DEFAULT_PPM);
    // The tax rate a reply names, else `known`.
    static int64_t tax_ppm(const engine::Json& data, int64_t known);
    // The buy dialog's total: price x the count clamped to 1..open.
    static int64_t buy_total(int64_t price, int64_t count, int64_t open);
    // "Maks": as many as the gold pays for, up to the open count; 1 when not even one.
    static int64_t max_affordable(int64_t gold, int64_t price, int64_t open);
    // Gold a buy order deposits: max(1, count) x max(1, price).
    static int64_t deposit(int64_t count, int64_t price);
    static int64_t clamp_count(int64_t count, int64_t lo, int64_t hi);

    // The badge's text: the count, at most "99".
    static std::string badge_text(int64_t badge);

    // The bag's intact, tradeable items matching the filter, summed per item, sorted by
    // name in natural order ignoring case.
    static std::vector<Stack> sellable(const Inventory& inv, const engine::Json& filter);
    // Every tradeable, non-legacy item offered for buy orders (equipment only when tiered
    // or a shield), by category key, then tier x 10 + enchant, then id.
    static std::vector<int64_t> catalogue();
    // Natural order, ignoring case: "Potion 2" before "potion 10".
    static bool natural_less(std::string_view a, std::string_view b);

    static std::vector<Row> rows(const engine::Json& list);
    static std::vector<Claim> claims(const engine::Json& list);
    // Reads the reply's `mk` into out; false when the reply has none.
    static bool mirror(const engine::Json& data, Mirror& out);

    // Applies a mirror: takes from intact cells in cell order, adds ignoring weight (what
    // finds no cell goes to `drop` as item and count), gold never below 0.
    static void apply(Inventory& inv, const Mirror& m, const std::function<void(int64_t, int64_t)>& drop);
    // Takes up to n of an item from the bag in cell order (only intact cells when asked);
    // the count taken.
    static int64_t take_from_bag(Inventory& inv, int64_t item, int64_t n, bool intact_only);
};

}  // namespace tavri
