// What the market and trade screens read from the server's replies and events, from
// arbitrary bytes: a character record, then a reply. The rows, claims and mirror of the
// market and the offers and finished trade of a face-to-face trade are read and applied
// to the character. Nothing may throw, gold never goes below 0 and no bag cell is left
// holding zero or fewer items.
#include <cstdio>
#include <cstdlib>

#include "core/inventory.hpp"
#include "fuzz_input.hpp"
#include "screens/overlay/market_screen_rules.hpp"
#include "screens/overlay/trade_rules.hpp"

using engine::Json;
using tavri::Inventory;
using tavri::MarketScreenRules;
using tavri::TradeRules;

namespace {

void check(const Inventory& inv) {
    if (inv.gold < 0) {
        std::fprintf(stderr, "gold below zero: %lld\n", static_cast<long long>(inv.gold));
        std::abort();
    }
    for (const tavri::BagCell& c : inv.bag)
        if (c && c->n <= 0) {
            std::fprintf(stderr, "a cell holds %d items\n", c->n);
            std::abort();
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto parts = fuzz::split(data, size, 2);
    std::optional<Json> record = engine::parse_json(parts[0]);
    std::optional<Json> reply = engine::parse_json(parts[1]);
    static Inventory inv;
    inv.load_from_dict(Json{{"name", "x"}}, record ? *record : Json());
    inv.char_name.clear();  // never write a file
    const Json r = reply ? *reply : Json();

    MarketScreenRules::rows(engine::json_array(r, "rows"));
    MarketScreenRules::claims(engine::json_array(r, "claims"));
    MarketScreenRules::Mirror m;
    if (MarketScreenRules::mirror(r, m)) MarketScreenRules::apply(inv, m, [](int64_t, int64_t) {});
    check(inv);

    const TradeRules::Own own = TradeRules::own_from(engine::json_object(r, "mine"));
    const auto theirs = TradeRules::entries(engine::json_array(engine::json_object(r, "theirs"), "items"));
    TradeRules::offer_items(inv, own);
    TradeRules::fits(inv, own, theirs, engine::json_str(r, "partner", ""));
    TradeRules::summary(inv, own, engine::json_int(r, "gold", 0), theirs, 0, true, "p");
    TradeRules::apply_done(inv, own, r, [](int64_t, int64_t, int) {});
    check(inv);
    return 0;
}
