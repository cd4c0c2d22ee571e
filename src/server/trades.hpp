#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/json.hpp"
#include "server/trade_exchange.hpp"

namespace tavri {

class ServerLink;
class RuleContext;
class RequestTable;

// Face-to-face trades between two online players standing side by side: pending
// requests, the open trades with each side's offer and agreement, and the exchange
// when both agreed, committed to both characters at once. A trade is a sale: items
// come from one side at most, gold from either. Requests and trades live in memory
// only; a move apart, a death or a player leaving ends them.
class Trades {
public:
    using Json = engine::Json;
    static constexpr double kRequestLife = 60.0;

    Trades(RuleContext& core, ServerLink& link);

    // The reply record of one trade request: `ok` and `msg`.
    // The "trade" rows of the request table.
    void add_rows(RequestTable& table);
    // Ends the peer's trade, telling both players `msg`, and drops the request
    // addressed to the peer.
    void cancel_for(int peer, std::string_view msg);
    // After every accepted move: a pair no longer side by side stops trading.
    void on_moved(int peer);
    bool trading(int peer) const { return open_.count(peer) > 0; }

private:
    struct Request {
        int from = 0;
        double t = 0;
    };
    struct State {
        int a = 0, b = 0;
        std::map<int, TradeOffer> offer;
        std::map<int, bool> ok;
        int64_t last_v = 0;  // the number of the latest offer
        int other(int peer) const { return peer == a ? b : a; }
    };

    Json request(int peer, const std::string& asked);
    Json accept(int peer);
    Json decline(int peer);
    Json offer(int peer, const Json& items, int64_t gold);
    // `seen`: the partner's offer version the player agreed to.
    Json agree(int peer, int64_t seen);
    Json exchange(State& st);
    // Empty when the two may trade, else why not.
    std::string apart(int p, int q);
    std::string name_of(int peer);
    void push_open(const State& st);
    void fail_note(State& st, const std::string& text);
    void close(int peer);
    void log(const State& st, const TradeExchange::Result& r);

    RuleContext& core_;
    ServerLink& link_;
    std::string log_path_;
    std::map<int, Request> requests_;               // invited peer -> request
    std::map<int, std::shared_ptr<State>> open_;    // both peers -> their trade
};

}  // namespace tavri
