// server/market.json as found on disk at start-up: loaded by the market, written back and
// read again to the same book, then two characters run every operation on whatever it
// holds. No operation may make or lose an item, make gold, or lift a character's gold
// over what a save may hold.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include "core/inventory.hpp"
#include "core/items.hpp"
#include "engine/core/files.hpp"
#include "engine/core/paths.hpp"
#include "server/market.hpp"
#include "server/market_rules.hpp"
#include "server/request_table.hpp"
#include "server/validator.hpp"
#include "server_fuzz_support.hpp"

namespace {

using engine::Json;
using tavri::Inventory;
using tavri::MarketBook;

// Keeps the rules cut off from the rest of the server: nothing is saved, sent or logged, and time
// stands still until the target moves t itself.
struct Events : tavri::MarketEvents {
    int64_t t = 1'700'000'000;
    int64_t now() const override { return t; }
    std::string commit(tavri::MarketTrader&, const std::string&, bool) override { return {}; }
    void notify(const std::string&, const std::string&) override {}
    void log(const std::string&) override {}
    void book_changed() override {}
};

struct Totals {
    // Sums are 128 bits wide because the file chooses the counts and prices, and a product such as
    // n * price can pass 64 bits.
    std::map<int64_t, __int128> items;
    __int128 gold = 0;
};

// Counts what the two bags hold plus what the book holds for its owners. A sell order holds its
// items and a buy order the gold to pay for them, so an order to buy 3 at 50 counts as 150 gold.
Totals totals(const MarketBook& b, const Inventory& x, const Inventory& y) {
    Totals t;
    for (const Inventory* inv : {&x, &y}) {
        t.gold += inv->gold;
        for (const auto& c : inv->bag)
            if (c) t.items[c->id] += c->n;
    }
    for (const auto& [id, o] : b.orders) {
        if (o.sell)
            t.items[o.item] += o.n;
        else
            t.gold += static_cast<__int128>(o.n) * o.price;
    }
    for (const auto& [owner, list] : b.claims)
        for (const auto& c : list) {
            // One claim may carry both gold and an item; item 0 means there is no item to count.
            t.gold += c.gold;
            if (c.item) t.items[c.item] += c.n;
        }
    // Entries that sum to zero are dropped, because the maps are compared whole: an item with
    // count 0 would otherwise differ from an item that is absent.
    for (auto it = t.items.begin(); it != t.items.end();) it = it->second == 0 ? t.items.erase(it) : std::next(it);
    return t;
}

// Items must match exactly, while gold is only barred from growing, so a total that falls passes.
// Aborting is what makes the fuzzer keep the input.
void check(const MarketBook& b, const Inventory& x, const Inventory& y, const Totals& before, const char* op) {
    const Totals now = totals(b, x, y);
    if (now.items != before.items || now.gold > before.gold || x.gold > tavri::Validator::GOLD_MAX ||
        y.gold > tavri::Validator::GOLD_MAX) {
        std::fprintf(stderr, "market %s changed what there is\n", op);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built once and shared by all inputs; the item table is loaded before the core is made.
    static auto core = [] {
        tavri::Items::instance().load();
        return tavri::fuzz::fuzz_core();
    }();
    const std::string path = engine::user_path("server/market.json");
    // The file has to be in place before the Market is constructed, since that is when it is
    // loaded.
    engine::write_text(path, std::string(reinterpret_cast<const char*>(data), size));
    tavri::Market market(*core, core->link());
    engine::remove_file(path + ".bad");  // where an unreadable book went
    // A copy: the trading below changes this book and not the one inside market.
    MarketBook book = market.book();
    const Json written = book.to_json();
    if (MarketBook::from_json(engine::parse_json(engine::dump_compact(written)).value_or(Json())).to_json() != written) {
        std::fprintf(stderr, "market book changed on reload\n");
        std::abort();
    }

    // Two of the owners in the file trade, so their own orders and claims are reached.
    std::string keys[2] = {"fuzz a", "fuzz b"};
    // The first order's owner is always taken, the second only if it differs. Owners ann, ann, bob
    // give ann and bob; with ann alone the second trader stays "fuzz b".
    int found = 0;
    for (const auto& [id, o] : book.orders)
        if (found < 2 && (found == 0 || o.owner != keys[0])) keys[found++] = o.owner;
    Inventory a, b;
    a.gold = 5000;
    // Ten below the limit, so that a sale or claim worth more than 10 gold tries to pass it.
    b.gold = tavri::Validator::GOLD_MAX - 10;
    // Gives the first trader something to sell: a stack of 3 for each order whose item exists, put
    // in the first empty cell. Once the bag is full, later orders add nothing.
    for (const auto& [id, o] : book.orders) {
        tavri::BagCell cell = tavri::BagEntry{o.item, 3, -1};
        if (!tavri::Items::instance().exists(o.item)) continue;
        for (auto& c : a.bag)
            if (!c) {
                c = cell;
                break;
            }
    }
    // The peer numbers 0 and 1 are what the callback given to add_rows uses to choose the trader.
    tavri::MarketTrader ta{a, keys[0], "A", 0}, tb{b, keys[1], "B", 1};
    tavri::MarketSettings settings;
    Events ev;
    tavri::MarketRules rules(book, settings, ev);
    tavri::RequestTable table;
    rules.add_rows(table, [&ta, &tb](int peer, const std::function<Json(tavri::MarketTrader&)>& rule) {
        return rule(peer == 0 ? ta : tb);
    });

    // Taken after the bags are filled, so the goods handed out above belong to the baseline.
    Totals before = totals(book, a, b);
    int n = 0;
    std::vector<std::string> ids;
    // The ids are copied first because the operations below may add or remove orders, which must
    // not happen while book.orders is being walked.
    for (const auto& [id, o] : book.orders) ids.push_back(id);
    for (const std::string& id : ids) {
        // Bounds the work for one input to 64 orders. The same counter sets the quantity, from 7
        // for the first order to 448 for the last.
        if (++n > 64) break;
        for (const char* op : {"buy", "sell", "cancel"}) {
            for (tavri::MarketTrader* t : {&ta, &tb}) {
                (void)table.run(t->peer, "market", Json{{"op", op}, {"oid", id}, {"n", n * 7}});
                check(book, a, b, before, op);
                // The baseline moves after each request. With a single one, 10 gold lost in one
                // request would hide 5 gold made in the next.
                before = totals(book, a, b);
            }
        }
    }
    for (tavri::MarketTrader* t : {&ta, &tb}) {
        for (const Json& args : {Json{{"op", "list"}, {"page", 1}}, Json{{"op", "list"}, {"mode", "b"}},
                                 Json{{"op", "mine"}}, Json{{"op", "claims"}}, Json{{"op", "take"}, {"idx", 0}},
                                 Json{{"op", "take_all"}}}) {
            (void)table.run(t->peer, "market", args);
            check(book, a, b, before, "take");
            before = totals(book, a, b);
        }
    }
    // Moves the clock 400 days on, so that expire meets orders that have aged.
    ev.t += 400LL * 86400;
    (void)rules.expire();
    check(book, a, b, before, "expiry");
    engine::remove_file(path);
    return 0;
}
