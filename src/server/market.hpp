#pragma once

#include <functional>
#include <string>

#include "engine/core/json.hpp"
#include "server/market_book.hpp"
#include "server/market_rules.hpp"

namespace tavri {

class ServerLink;
class RuleContext;
class RequestTable;

// The player market of the dedicated server: the order book kept in
// server/market.json and its log, the "market" requests of players who are in the
// world, and the expiry pass the server tick drives, at most once per minute of
// engine time. A fill changes only the player who asks; what the other side gets
// waits in its claims, whether that character is online or not.
class Market : private MarketEvents {
public:
    using Json = engine::Json;
    static constexpr double kExpiryEvery = 60.0;

    Market(RuleContext& core, ServerLink& link);

    // The "market" rows of the request table.
    void add_rows(RequestTable& table);
    // Expiry pass; true when it ran this call.
    bool tick();
    // Writes the book again when its last write failed; false while it still cannot.
    bool write_if_unwritten();

    const MarketBook& book() const { return book_; }
    const std::string& book_path() const { return path_; }
    // The book in memory, changed by a step that writes its file with others.
    MarketBook& book_in_memory() { return book_; }

private:
    int64_t now() const override;
    std::string commit(MarketTrader& t, const std::string& op, bool trader_changed) override;
    void notify(const std::string& owner, const std::string& text) override;
    void log(const std::string& line) override;
    void book_changed() override;
    // Runs a rule for the character the peer plays in the world.
    Json with_trader(int peer, const std::function<Json(MarketTrader&)>& rule);

    RuleContext& core_;
    ServerLink& link_;
    std::string path_, log_path_;
    MarketSettings settings_;
    MarketBook book_;
    MarketRules rules_{book_, settings_, *this};
    double last_pass_ = 0;
    bool unwritten_ = false;  // the last write failed; the book lives on in memory
};

}  // namespace tavri
