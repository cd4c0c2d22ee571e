#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/bag_fit.hpp"
#include "engine/core/json.hpp"

namespace tavri {

class Inventory;

// One offered bag entry: the cell, the item and count it held when offered, and its
// durability (-1 for none).
struct TradeRow {
    int slot = 0;
    int64_t item = 0;
    int64_t n = 0;
    int dur = -1;
};

struct TradeOffer {
    std::vector<TradeRow> items;
    int64_t gold = 0;
    // The trade's number for this offer: every change of either side's offer gets the next
    // one, so an agreement can name the offer it was given to.
    int64_t v = 0;

    bool empty() const { return items.empty() && gold <= 0; }
    engine::Json json() const;
};

// An item that changed hands: id, count and durability (-1 for none).
using TradeGoods = BagGoods;

// Reading an offer a client sent and running the exchange of two offers. The exchange
// works on copies of both bags and gold and writes them back only when every check
// passed, so either both characters change or neither does.
class TradeExchange {
public:
    static constexpr size_t kMaxRows = 18;

    struct Side {
        Inventory& inv;
        std::string name;
        const TradeOffer& offer;
    };
    struct Result {
        std::string fail;  // empty when done
        std::vector<TradeGoods> from_a, from_b;
    };

    // The offer of `items` and `gold` against the character's bag and gold; the refusal
    // text, or empty with `out` filled.
    static std::string read_offer(const Inventory& inv, const engine::Json& items, const engine::Json& gold,
                                  TradeOffer& out);
    // `a` asked for the trade, `b` accepted it.
    static Result run(Side a, Side b);
    // "[[101, 5, -1], [205, 1, 80]]" for the trade log.
    static std::string goods_text(const std::vector<TradeGoods>& goods);
    static engine::Json goods_json(const std::vector<TradeGoods>& goods);
};

}  // namespace tavri
