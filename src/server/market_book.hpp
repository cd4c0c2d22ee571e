#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json.hpp"

namespace tavri {

// A standing order of the player market. A sell order holds its open units, a buy
// order their price, both taken from the owner when it was posted.
struct MarketOrder {
    std::string id;
    bool sell = true;
    std::string owner;       // the owner's character name in lower case
    std::string owner_name;  // as written
    int64_t item = 0;
    int64_t n = 0;   // units still open
    int64_t n0 = 0;  // units when posted
    int64_t price = 0;
    int64_t at = 0;  // unix seconds of posting

    int64_t value() const;  // what the open units hold in gold, saturated
};

// Gold, items or both waiting for a character in the market's collection box.
struct MarketClaim {
    int64_t item = 0;  // 0 for gold only
    int64_t n = 0;
    int64_t gold = 0;
    std::string txt;
    int64_t at = 0;

    bool empty() const { return gold <= 0 && (item == 0 || n <= 0); }
};

// The order book and the claims, as kept in server/market.json. Reading takes only
// orders and claims that make sense, since the file is outside input: a hand edit or a
// torn disk must not give a character items or gold that were never there, nor crash.
class MarketBook {
public:
    int64_t next = 1;
    std::map<std::string, MarketOrder> orders;
    std::map<std::string, std::vector<MarketClaim>> claims;  // owner key -> oldest first

    static MarketBook from_json(const engine::Json& j);
    engine::Json to_json() const;

    // The next free order number as text; `next` moves on.
    std::string take_id();
    void add_claim(const std::string& owner, MarketClaim c);
    const std::vector<MarketClaim>& claims_of(const std::string& owner) const;
    int64_t orders_of(std::string_view owner) const;

    // The whole book as the file holds it.
    std::string file_text() const;
    // Takes every order and claim of `owner` out of the book: {orders, claims} as the file
    // writes them, or null when it had none.
    engine::Json take_owner(const std::string& owner);
    // Puts what take_owner took back (an order whose number was given out since gets a new one).
    void give_owner(const std::string& owner, const engine::Json& taken);

    static engine::Json order_json(const MarketOrder& o);
    static engine::Json claim_json(const MarketClaim& c);
};

}  // namespace tavri
