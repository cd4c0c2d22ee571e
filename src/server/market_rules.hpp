#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/market_tax.hpp"
#include "engine/core/json.hpp"
#include "server/market_book.hpp"

namespace tavri {

class Inventory;
class RequestArgs;
class RequestTable;

// The market's rules as the packaged data/market.json sets them; a key that is
// missing or not a number keeps its default.
struct MarketSettings {
    int64_t expire_days = 30;
    int64_t page_size = 8;
    int64_t tax_ppm = MarketTax::DEFAULT_PPM;  // parts per million, so that it is taken exactly
    int64_t max_qty = 9999;
    int64_t max_price = 100000000;
    int64_t max_orders = 30;

    static MarketSettings from_json(const engine::Json& j);
    static MarketSettings load();
    int64_t tax_of(int64_t gold) const;
    int64_t life() const;  // seconds an order stands
};

// The character a market operation is for: its state, its key (the name in lower
// case), its name as written and the peer that plays it.
struct MarketTrader {
    Inventory& inv;
    std::string key;
    std::string name;
    int peer = 0;
};

// What the market rules need around them: the clock, and where a step's changes, a note
// to an order's owner, a log line and a book changed by expiry go.
class MarketEvents {
public:
    virtual ~MarketEvents() = default;
    virtual int64_t now() const = 0;
    // Operation `op` changed the book, and the trader's bag or gold when `trader_changed`:
    // both are written as one step. "" when done, else the refusal; then nothing of it
    // may stay (the rules put book and trader back).
    virtual std::string commit(MarketTrader& t, const std::string& op, bool trader_changed) = 0;
    // A system line for the owner, when that character is online.
    virtual void notify(const std::string& owner, const std::string& text) = 0;
    virtual void log(const std::string& line) = 0;
    virtual void book_changed() = 0;
};

// The player market's operations on the book: listings, posting sell and buy orders
// with what they hold taken at once, filling them partly or wholly (never one order by
// another), tax, cancelling, expiry and taking the claims. Every change of a character
// is made on a copy of its bag and gold and committed only when all checks passed. No
// gold a character receives lifts it above what a save may hold: the rest stays a claim.
class MarketRules {
public:
    using Json = engine::Json;

    MarketRules(MarketBook& book, const MarketSettings& settings, MarketEvents& events)
        : book_(book), set_(settings), ev_(events) {}

    // Runs `rule` for the character of `peer`, or answers why there is none.
    using WithTrader = std::function<Json(int peer, const std::function<Json(MarketTrader&)>& rule)>;
    // The "market" rows of the request table.
    void add_rows(RequestTable& table, WithTrader with_trader);
    // Refunds every order past its life; true when any went.
    bool expire();

private:
    // `filter`: the listing's search fields (see MarketData::matches).
    Json list(const MarketTrader& t, const RequestArgs& filter) const;
    Json best(int64_t item) const;
    Json mine(const MarketTrader& t) const;
    Json claims(const MarketTrader& t) const;
    Json post(MarketTrader& t, bool sell, int64_t item, int64_t n, int64_t price);
    Json buy(MarketTrader& t, const std::string& oid, int64_t asked);
    Json sell(MarketTrader& t, const std::string& oid, int64_t asked);
    Json cancel(MarketTrader& t, const std::string& oid);
    Json take(MarketTrader& t, int64_t idx);
    // The badge and the tax an answered listing or step carries.
    Json finished(const MarketTrader& t, Json r) const;
    // One operation `op` that changes the book: `run` changes the book and the trader in
    // place, then the step is committed; a failed commit puts both back.
    Json step(MarketTrader& t, const std::string& op, const std::function<Json()>& run);

    Json row(const MarketOrder& o, const std::string& key) const;
    Json claims_json(const std::string& key) const;
    void refund(const MarketOrder& o, const std::string& reason);

    MarketBook& book_;
    const MarketSettings& set_;
    MarketEvents& ev_;
    // What the running step will tell once it is committed.
    bool trader_changed_ = false;
    std::vector<std::pair<std::string, std::string>> notes_;  // owner, text
    std::vector<std::string> logs_;
};

}  // namespace tavri
