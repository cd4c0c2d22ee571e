#pragma once
// What platinum buys on an account record, decided once for the game offline (on
// account.json) and for the server (on the account it loaded): a skin of the shop's
// stock, premium days from a package, added to a running premium's end, and one more
// warehouse tab. A purchase
// checks the price against the balance, takes it and logs the history entry; each side
// words its own answer from the outcome.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/json.hpp"

namespace tavri {

class PlatinumPurchases {
public:
    static constexpr int64_t DAY = 86400;

    enum class Refusal { none, unknown, owned, all_open, too_poor };
    struct Outcome {
        Refusal refusal = Refusal::none;
        int64_t price = 0;
        int64_t balance = 0;        // before the purchase
        std::string name;           // the package's or the skin's
        int64_t premium_until = 0;  // after a package
        int64_t tabs = 0;           // open after a tab
        bool ok() const { return refusal == Refusal::none; }
    };
    // Adds a history entry (with its time) to the account; the caller keeps its list short.
    using Log = std::function<void(engine::Json& account, engine::Json entry)>;

    static int64_t balance(const engine::Json& account);
    // Open tabs: those bought, at least the free ones, 1..max_tabs.
    static int64_t wh_open(const engine::Json& account, int64_t free_tabs, int64_t max_tabs);

    static bool owns_skin(const engine::Json& account, std::string_view id);
    // The skin of `skins` (id -> record with its name and price) with this id; one
    // without a price is not for sale.
    static Outcome buy_skin(engine::Json& account, const engine::Json& skins, std::string_view id, const Log& log);
    // The package of `packages` with this id, for days of premium from the later of now and
    // the running premium's end.
    static Outcome buy_package(engine::Json& account, const engine::Json& packages, std::string_view id,
                               int64_t now, const Log& log);
    static Outcome buy_wh_tab(engine::Json& account, int64_t free_tabs, int64_t max_tabs, int64_t price,
                              const Log& log);
};

}  // namespace tavri
