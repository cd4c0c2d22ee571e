#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/json.hpp"
#include "server/request_table.hpp"

namespace tavri {

class RuleContext;

// Spending the account's platinum on the dedicated server: skins, premium days, extra
// warehouse tabs and land rent. Each operation checks the price against the balance of
// the account the dispatcher loaded, charges it and logs the history entry; what the
// purchase does beyond the account (the session's premium end and open tabs, the lease
// and the farm kit) waits in the answer's `apply` until the account is written.
class Platinum {
public:
    using Spend = RequestSpend;
    static constexpr int64_t WH_TABS = 20;
    static constexpr int64_t DAY = 86400;

    explicit Platinum(RuleContext& core) : core_(core) {}

    // The rows "buy_skin", "premium", "wh_tab" and "rent" of the request table (the
    // handlers keep copies: a Platinum is only its core).
    void add_rows(RequestTable& table) const;

    Spend buy_skin(engine::Json& account, std::string_view skin_id) const;
    Spend buy_premium(int peer, engine::Json& account, std::string_view package_id) const;
    Spend buy_wh_tab(int peer, engine::Json& account) const;
    Spend rent(int peer, engine::Json& account, int64_t land, const std::string& plan) const;

    // "YYYY-MM-DD HH:MM" in UTC.
    static std::string lease_end_text(int64_t unix_seconds);

private:
    RuleContext& core_;
};

}  // namespace tavri
