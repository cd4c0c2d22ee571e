/*
 * Carries out the market requests: browsing the book, posting, filling and cancelling orders, and
 * collecting claims. Each request gets its trader through the with_trader callback; those that
 * change something run inside a step, which snapshots the book and the trader's bag and gold, runs
 * the rule, commits, and either restores the snapshot or sends the notes and log lines the rule
 * queued. Goods and gold are held from the moment of posting, so a fill or refund only moves what
 * the order already holds. What cannot go straight to the asking trader waits as a claim until it
 * is taken.
 */
#include "server/market_rules.hpp"

#include <algorithm>
#include <vector>

#include "core/inventory.hpp"
#include "core/items.hpp"
#include "core/market_data.hpp"
#include "core/saturating.hpp"
#include "engine/core/format.hpp"
#include "engine/core/paths.hpp"
#include "core/bag_fit.hpp"
#include "server/request_table.hpp"
#include "server/validator.hpp"

namespace tavri {

using engine::Json;

namespace {

constexpr int64_t kDay = 86400;

std::string fmt(std::string_view f, const std::vector<engine::FmtArg>& args) { return engine::format(f, args); }
std::string gold_text(int64_t g) { return MarketData::fmt_gold(g); }
std::string item_name(int64_t id) { return Items::instance().item_name(id); }

Json refused(std::string msg) { return Json{{"ok", false}, {"msg", std::move(msg)}}; }
Json done(std::string msg) { return Json{{"ok", true}, {"msg", std::move(msg)}}; }

// Gold that may still join `gold` before the save cap.
int64_t gold_room(int64_t gold) { return std::max<int64_t>(0, sat_sub(Validator::GOLD_MAX, gold)); }

// The BagDelta of a reply.
struct Delta {
    // add and take hold [item, units] pairs; gold is the signed change of the trader's purse.
    Json add = Json::array(), take = Json::array();
    int64_t gold = 0;
    Json json() const { return Json{{"add", add}, {"take", take}, {"gold_d", gold}}; }
};

int64_t setting(const Json& j, const char* key, int64_t def, int64_t lo) {
    // A value below the limit falls back to the default, not to the limit: a page_size of 0 gives
    // the default page size, not 1.
    const int64_t v = engine::json_int(j, key, def);
    return v < lo ? def : v;
}

}  // namespace

// --- settings ---------------------------------------------------------------------------

MarketSettings MarketSettings::from_json(const Json& j) {
    MarketSettings s;
    // The limit 0 is a working value here and for max_orders: orders then run out as soon as a
    // second has passed, and max_orders = 0 refuses all new ones.
    s.expire_days = setting(j, "expire_days", s.expire_days, 0);
    s.page_size = setting(j, "page_size", s.page_size, 1);
    s.max_qty = setting(j, "max_qty", s.max_qty, 1);
    s.max_price = setting(j, "max_price", s.max_price, 1);
    s.max_orders = setting(j, "max_orders", s.max_orders, 0);
    // A rate that ppm_from_rate turns down leaves the default tax in place.
    if (const auto ppm = MarketTax::ppm_from_rate(j.contains("tax") ? j["tax"] : Json())) s.tax_ppm = *ppm;
    return s;
}

MarketSettings MarketSettings::load() {
    return from_json(engine::read_json_object(engine::data_path("data/market.json")).value_or(Json::object()));
}

int64_t MarketSettings::tax_of(int64_t gold) const { return MarketTax::of(gold, tax_ppm); }

int64_t MarketSettings::life() const { return sat_mul(expire_days, kDay); }

// --- dispatch ---------------------------------------------------------------------------------

void MarketRules::add_rows(RequestTable& table, WithTrader with_trader) {
    using P = RequestParam;
    using Rule = std::function<Json(MarketTrader&, const RequestArgs&)>;
    constexpr int64_t kIdBytes = 40, kWordBytes = 40, kSearchBytes = 200;
    table.add_kind("market", "Perintah pasar tidak dikenal.");
    // plain returns the rule's reply as it is, view adds the badge and tax, and change also wraps
    // the rule in a step. A rule that alters the book or the trader must be added as change, or
    // nothing commits it.
    enum class Kind { plain, view, change };
    const auto add = [&](const char* op, std::vector<RequestParam> params, Kind kind, Rule rule) {
        // The row's handler runs after add_rows has returned, so it copies the callback, name and
        // rule. It also keeps `this`, so these rules must outlive the table's use of the row.
        table.add("market", op, std::move(params),
                  [this, with_trader, name = std::string(op), kind, rule](int peer, const RequestArgs& a) {
                      return with_trader(peer, [&](MarketTrader& t) {
                          if (kind == Kind::plain) return rule(t, a);
                          if (kind == Kind::view) return finished(t, rule(t, a));
                          return finished(t, step(t, name, [&] { return rule(t, a); }));
                      });
                  });
    };
    const P oid = P::key("oid", kIdBytes), n = P::whole("n", 1), item = P::whole("item");
    add("best", {item}, Kind::plain, [this](MarketTrader&, const RequestArgs& a) { return best(a.whole("item")); });
    add("list",
        {P::text("mode", kWordBytes, "s"), item, P::whole("page"), P::text("cat", kWordBytes, "all"),
         P::whole("tier"), P::whole("ench"), P::text("voc", kWordBytes), P::whole("qual"),
         P::text("q", kSearchBytes)},
        Kind::view, [this](MarketTrader& t, const RequestArgs& a) { return list(t, a); });
    add("mine", {}, Kind::view, [this](MarketTrader& t, const RequestArgs&) { return mine(t); });
    add("claims", {}, Kind::view, [this](MarketTrader& t, const RequestArgs&) { return claims(t); });
    add("buy", {oid, n}, Kind::change,
        [this](MarketTrader& t, const RequestArgs& a) { return buy(t, a.text("oid"), a.whole("n")); });
    add("sell", {oid, n}, Kind::change,
        [this](MarketTrader& t, const RequestArgs& a) { return sell(t, a.text("oid"), a.whole("n")); });
    for (const bool selling : {true, false})
        add(selling ? "post_sell" : "post_buy", {item, n, P::whole("price")}, Kind::change,
            [this, selling](MarketTrader& t, const RequestArgs& a) {
                return post(t, selling, a.whole("item"), a.whole("n"), a.whole("price"));
            });
    add("cancel", {oid}, Kind::change, [this](MarketTrader& t, const RequestArgs& a) { return cancel(t, a.text("oid")); });
    // An idx of -1 takes the whole box, just as take_all does.
    add("take", {P::whole("idx", -1)}, Kind::change,
        [this](MarketTrader& t, const RequestArgs& a) { return take(t, a.whole("idx")); });
    add("take_all", {}, Kind::change, [this](MarketTrader& t, const RequestArgs&) { return take(t, -1); });
}

Json MarketRules::finished(const MarketTrader& t, Json r) const {
    if (engine::json_bool(r, "ok", false)) {
        // Counted after the step has ended, so the badge already includes claims the request added
        // or removed. Refused replies carry neither field.
        r["badge"] = static_cast<int64_t>(book_.claims_of(t.key).size());
        // The sell dialog shows the sale after this tax, never a rate of its own.
        r["tax"] = set_.tax_ppm;
    }
    return r;
}

Json MarketRules::step(MarketTrader& t, const std::string& op, const std::function<Json()>& run) {
    // The snapshot covers the book with its `next` counter, the bag and the gold. A rule that
    // changed anything else of the trader, such as the equipment, would not be undone by a failed
    // commit.
    const MarketBook book = book_;
    const BagFit::Bag bag = t.inv.bag;
    const int64_t gold = t.inv.gold;
    // The flag and both queues are shared by the rules, so leftovers of the previous step must go
    // first.
    trader_changed_ = false;
    notes_.clear();
    logs_.clear();
    Json r = run();
    // No rollback happens on this path, so a rule has to finish its checks before it changes
    // anything.
    if (!engine::json_bool(r, "ok", false)) return r;
    // An empty string means the commit went through; otherwise it is the message for the player.
    if (const std::string why = ev_.commit(t, op, trader_changed_); !why.empty()) {
        book_ = book;
        t.inv.bag = bag;
        t.inv.gold = gold;
        return refused(why);
    }
    // Sent only after the commit, so nobody hears of a sale that was rolled back.
    for (const auto& [owner, text] : notes_) ev_.notify(owner, text);
    for (const std::string& line : logs_) ev_.log(line);
    return r;
}

// --- what the book shows ---------------------------------------------------------------------------

Json MarketRules::row(const MarketOrder& o, const std::string& key) const {
    // `left` is the life minus the age: 604800 seconds of life and an age of 100000 leave 504800.
    // It can be negative until the next expiry pass removes the order.
    return Json{{"id", o.id},
                {"t", o.sell ? "s" : "b"},
                {"i", o.item},
                {"n", o.n},
                {"n0", o.n0},
                {"p", o.price},
                {"left", sat_sub(set_.life(), sat_sub(ev_.now(), o.at))},
                {"own", o.owner == key},
                {"who", o.owner_name}};
}

Json MarketRules::list(const MarketTrader& t, const RequestArgs& filter) const {
    const bool sells = filter.text("mode") == "s";
    const int64_t item = filter.whole("item");
    std::vector<const MarketOrder*> hits;
    for (const auto& [id, o] : book_.orders) {
        if (o.sell != sells) continue;
        // A nonzero item asks for exactly that item and leaves the other filters unused. The
        // pointers stay valid because the book is not changed while they are in use.
        if (item != 0 ? o.item == item : MarketData::matches(o.item, filter.all())) hits.push_back(&o);
    }
    std::sort(hits.begin(), hits.end(), [sells](const MarketOrder* a, const MarketOrder* b) {
        // The best offer for the asker comes first: the cheapest sale or the highest bid, and at
        // equal price the older order.
        if (a->price != b->price) return sells ? a->price < b->price : a->price > b->price;
        return a->at < b->at;
    });
    const int64_t size = set_.page_size;
    const int64_t total = static_cast<int64_t>(hits.size());
    // Rounds up: 41 hits at 20 per page give 3 pages. An empty result still counts as one page,
    // which keeps the clamp below in a valid range.
    const int64_t pages = total == 0 ? 1 : (total - 1) / size + 1;
    const int64_t page = std::clamp<int64_t>(filter.whole("page"), 0, pages - 1);
    Json rows = Json::array();
    const int64_t first = page * size;
    for (int64_t i = first; i < total && i - first < size; ++i) rows.push_back(row(*hits[i], t.key));
    Json r = done("");
    r["rows"] = std::move(rows);
    r["page"] = page;
    r["pages"] = pages;
    r["total"] = total;
    return r;
}

Json MarketRules::best(int64_t item) const {
    int64_t lo = 0, lo_n = 0, hi = 0, hi_n = 0;
    for (const auto& [id, o] : book_.orders) {
        if (o.item != item) continue;
        if (o.sell) {
            // A better price restarts the count, and the next line then adds the order itself.
            // Sales of 3 at 10, 2 at 8 and 5 at 8 end with lo = 8 and lo_n = 7. Prices are at
            // least 1, so 0 can stand for no sale seen yet.
            if (lo == 0 || o.price < lo) lo = o.price, lo_n = 0;
            if (o.price == lo) lo_n = sat_add(lo_n, o.n);
        } else {
            if (o.price > hi) hi = o.price, hi_n = 0;
            if (o.price == hi) hi_n = sat_add(hi_n, o.n);
        }
    }
    Json r = done("");
    r["sell_lo"] = lo;
    r["sell_lo_n"] = lo_n;
    r["buy_hi"] = hi;
    r["buy_hi_n"] = hi_n;
    return r;
}

Json MarketRules::mine(const MarketTrader& t) const {
    std::vector<Json> rows;
    for (const auto& [id, o] : book_.orders)
        if (o.owner == t.key) rows.push_back(row(o, t.key));
    // Soonest to expire first; orders with equal time left keep the map's order, which sorts ids
    // as text, so 10 comes before 9.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Json& a, const Json& b) { return a["left"].get<int64_t>() < b["left"].get<int64_t>(); });
    Json r = done("");
    r["rows"] = Json(rows);
    r["max"] = set_.max_orders;
    return r;
}

Json MarketRules::claims_json(const std::string& key) const {
    Json out = Json::array();
    for (const MarketClaim& c : book_.claims_of(key)) out.push_back(MarketBook::claim_json(c));
    return out;
}

Json MarketRules::claims(const MarketTrader& t) const {
    Json r = done("");
    r["claims"] = claims_json(t.key);
    return r;
}

// --- posting ---------------------------------------------------------------------------------------

Json MarketRules::post(MarketTrader& t, bool sell, int64_t item, int64_t n, int64_t price) {
    if (!MarketData::tradeable(item)) return refused("Barang ini tidak bisa diperdagangkan.");
    if (n < 1 || n > set_.max_qty) return refused(fmt("Jumlah tidak valid (1 - %d).", {set_.max_qty}));
    if (price < 1 || price > set_.max_price) return refused("Harga tidak valid.");
    // Sell and buy orders count together towards the limit.
    if (book_.orders_of(t.key) >= set_.max_orders)
        return refused(fmt("Batas order aktif tercapai (%d). Batalkan order lama dulu.", {set_.max_orders}));
    Delta d;
    // Saturating, so a huge product cannot wrap round to a small or negative cost.
    const int64_t cost = sat_mul(n, price);
    if (sell) {
        BagFit::Bag bag = t.inv.bag;
        // Only intact units may be sold, so the count can be lower than what the bag holds of the
        // item.
        const int64_t intact = BagFit::intact_count(bag, item);
        if (intact < n) return refused(fmt("Barang di tas kurang (punya %d utuh).", {intact}));
        BagFit::take_intact(bag, item, n);
        t.inv.bag = bag;
        d.take.push_back(Json::array({item, n}));
    } else {
        if (cost > t.inv.gold)
            return refused(fmt("Emas tidak cukup untuk menitipkan order beli (%s).", {gold_text(cost)}));
        // The full price is held at once: 5 units at 200 take 1000 now. Fills pay the sellers out
        // of it, and a refund returns the price of the units still open.
        t.inv.gold -= cost;
        d.gold = -cost;
    }
    trader_changed_ = true;

    MarketOrder o;
    o.id = book_.take_id();
    o.sell = sell;
    o.owner = t.key;
    o.owner_name = t.name;
    o.item = item;
    o.n = o.n0 = n;
    o.price = price;
    o.at = ev_.now();
    // No matching against opposite orders takes place; the order waits until someone fills it by
    // its id.
    book_.orders.emplace(o.id, o);
    logs_.push_back(fmt("ORDER %s %s : %s x%d @%d", {std::string(sell ? "JUAL" : "BELI"), t.name, item, n, price}));

    Json r = done(sell ? fmt("Order jual dipasang: %s x%d @ %s emas.", {item_name(item), n, gold_text(price)})
                       : fmt("Order beli dipasang: %s x%d @ %s emas (emas dititipkan %s).",
                             {item_name(item), n, gold_text(price), gold_text(cost)}));
    // The delta must mirror the change to the bag and gold exactly, because the client applies it
    // to its own copy.
    r["mk"] = d.json();
    return r;
}

// --- filling -----------------------------------------------------------------------------------------

Json MarketRules::buy(MarketTrader& t, const std::string& oid, int64_t asked) {
    auto it = book_.orders.find(oid);
    if (it == book_.orders.end() || !it->second.sell)
        return refused("Order ini sudah tidak ada (mungkin sudah dibeli orang lain).");
    // This refers into the orders map. add_claim touches only the claims, so the reference holds
    // until the erase further down.
    MarketOrder& o = it->second;
    if (o.owner == t.key) return refused("Tidak bisa membeli ordermu sendiri. Batalkan lewat \"Order Saya\".");
    // Asking for 50 of 3 open units buys 3, and asking for 0 buys 1. The range is valid because an
    // order that reaches 0 units is erased.
    const int64_t n = std::clamp<int64_t>(asked, 1, o.n);
    const int64_t cost = sat_mul(n, o.price);
    if (cost > t.inv.gold)
        return refused(fmt("Emas tidak cukup. Perlu %s, kamu punya %s.", {gold_text(cost), gold_text(t.inv.gold)}));

    BagFit::Bag bag = t.inv.bag;
    // Units that do not fit do not stop the purchase: if 6 of 10 fit, 4 go to the buyer's claims,
    // and all 10 are paid for.
    const int64_t placed = BagFit::units_that_fit(bag, t.inv.equip, o.item, n);
    BagFit::put(bag, o.item, placed);
    const int64_t stored = n - placed;
    if (stored > 0) book_.add_claim(t.key, {o.item, stored, 0, fmt("Dibeli (tas penuh): %s", {item_name(o.item)}), ev_.now()});
    t.inv.bag = bag;
    t.inv.gold -= cost;
    trader_changed_ = true;

    const int64_t tax = set_.tax_of(cost);
    // The tax comes out of the seller's share: with a cost of 1000 and a tax of 50, the buyer pays
    // 1000 and the seller's claim holds 950.
    const int64_t paid = cost - tax;
    // The seller's purse is left alone, so the save cap matters only when the claim is taken.
    book_.add_claim(o.owner, {0, 0, paid,
                              fmt("Terjual %s x%d ke %s (pajak %s)", {item_name(o.item), n, t.name, gold_text(tax)}),
                              ev_.now()});
    notes_.emplace_back(o.owner, fmt("[Pasar] %s x%d milikmu terjual %s emas. Ambil di Pasar > Transaksi Selesai.",
                            {item_name(o.item), n, gold_text(paid)}));
    // A copy, since the erase below destroys the order that `o` refers to while the log and reply
    // still need its item, names and price.
    const MarketOrder was = o;
    o.n -= n;
    if (o.n <= 0) book_.orders.erase(it);
    logs_.push_back(fmt("BELI %s <- %s : %s x%d @%d", {t.name, was.owner_name, was.item, n, was.price}));

    std::string msg = fmt("Membeli %s x%d seharga %s emas.", {item_name(was.item), n, gold_text(cost)});
    if (stored > 0) msg += fmt(" Tas penuh: %d barang disimpan di Transaksi Selesai.", {stored});
    Delta d;
    // Reports just the units that reached the bag; the stored ones show up when they are claimed.
    if (placed > 0) d.add.push_back(Json::array({was.item, placed}));
    d.gold = -cost;
    Json r = done(msg);
    r["mk"] = d.json();
    return r;
}

Json MarketRules::sell(MarketTrader& t, const std::string& oid, int64_t asked) {
    auto it = book_.orders.find(oid);
    if (it == book_.orders.end() || it->second.sell) return refused("Order beli ini sudah tidak ada.");
    MarketOrder& o = it->second;
    if (o.owner == t.key) return refused("Tidak bisa menjual ke ordermu sendiri.");
    int64_t n = std::clamp<int64_t>(asked, 1, o.n);
    BagFit::Bag bag = t.inv.bag;
    const int64_t intact = BagFit::intact_count(bag, o.item);
    if (intact < 1) return refused(fmt("Kamu tidak punya %s (yang utuh) di tas.", {item_name(o.item)}));
    // With 10 units open, 8 asked for and 5 intact, 5 are sold. The check above has ruled out 0.
    n = std::min(n, intact);

    BagFit::take_intact(bag, o.item, n);
    // The buyer's gold was taken at posting, so nothing is charged here; lowering the order's open
    // units is what spends it.
    const int64_t g = sat_mul(n, o.price);
    const int64_t tax = set_.tax_of(g);
    const int64_t net = g - tax;
    // What would lift the seller over the save cap waits in the claims.
    const int64_t gain = std::min(net, gold_room(t.inv.gold));
    // With a net of 950 and room for 300, gain is 300 and 650 waits in the claims.
    const int64_t over = net - gain;
    t.inv.bag = bag;
    t.inv.gold += gain;
    trader_changed_ = true;

    const std::string sold = fmt("Terjual %s x%d ke %s (pajak %s)", {item_name(o.item), n, o.owner_name, gold_text(tax)});
    if (over > 0) book_.add_claim(t.key, {0, 0, over, sold, ev_.now()});
    book_.add_claim(o.owner, {o.item, n, 0, fmt("Order beli terisi: %s x%d dari %s", {item_name(o.item), n, t.name}),
                              ev_.now()});
    notes_.emplace_back(o.owner,
               fmt("[Pasar] Order beli %s terisi x%d. Ambil di Pasar > Transaksi Selesai.", {item_name(o.item), n}));
    // Copied for the same reason as in buy: the order may be gone after the erase.
    const MarketOrder was = o;
    o.n -= n;
    if (o.n <= 0) book_.orders.erase(it);
    logs_.push_back(fmt("JUAL %s -> %s : %s x%d @%d", {t.name, was.owner_name, was.item, n, was.price}));

    std::string msg = fmt("Menjual %s x%d: +%s emas (pajak %s).", {item_name(was.item), n, gold_text(net), gold_text(tax)});
    if (over > 0) msg += fmt(" Emasmu penuh: %s emas disimpan di Transaksi Selesai.", {gold_text(over)});
    Delta d;
    d.take.push_back(Json::array({was.item, n}));
    // gain, not net: the client must see the gold that really entered the purse, although the
    // message names the whole proceeds.
    d.gold = gain;
    Json r = done(msg);
    r["mk"] = d.json();
    return r;
}

// --- refunds ---------------------------------------------------------------------------------------------

void MarketRules::refund(const MarketOrder& o, const std::string& reason) {
    // Only open units come back, as the filled ones are settled: a sale of 10 with 4 sold returns
    // 6. The order itself stays in the book, so the caller must erase it or it could be refunded
    // twice.
    if (o.sell && o.n > 0)
        book_.add_claim(o.owner, {o.item, o.n, 0, fmt("%s: order jual %s dikembalikan", {reason, item_name(o.item)}),
                                  ev_.now()});
    else if (!o.sell && o.value() > 0)
        book_.add_claim(o.owner, {0, 0, o.value(),
                                  fmt("%s: emas order beli %s dikembalikan", {reason, item_name(o.item)}), ev_.now()});
}

Json MarketRules::cancel(MarketTrader& t, const std::string& oid) {
    auto it = book_.orders.find(oid);
    // Someone else's order gets the same answer as a missing one.
    if (it == book_.orders.end() || it->second.owner != t.key) return refused("Order tidak ditemukan.");
    // The refund reads the order, so it has to come before the erase. It goes to the claims and
    // not to the bag, which is why trader_changed_ stays false and the commit names no character.
    refund(it->second, "Dibatalkan");
    book_.orders.erase(it);
    return done("Order dibatalkan. Barang/emas ada di Transaksi Selesai.");
}

bool MarketRules::expire() {
    const int64_t now = ev_.now();
    bool any = false;
    for (auto it = book_.orders.begin(); it != book_.orders.end();) {
        // An order exactly as old as the life still stands. One dated in the future has a negative
        // age and stays too.
        if (sat_sub(now, it->second.at) > set_.life()) {
            refund(it->second, "Order kedaluwarsa");
            it = book_.orders.erase(it);
            any = true;
        } else {
            ++it;
        }
    }
    // This runs outside a step, so the caller has to write the book when the result is true.
    return any;
}

// --- claims -----------------------------------------------------------------------------------------------

Json MarketRules::take(MarketTrader& t, int64_t idx) {
    auto found = book_.claims.find(t.key);
    if (found == book_.claims.end() || found->second.empty()) return refused("Tidak ada yang bisa diambil.");
    std::vector<MarketClaim>& list = found->second;
    // idx is a position in the list the client last saw. One past the end is refused, as the list
    // must have changed since.
    if (idx < -1 || idx >= static_cast<int64_t>(list.size())) return refused("Data berubah, buka ulang tab.");

    BagFit::Bag bag = t.inv.bag;
    Delta d;
    int64_t total = 0;
    bool items_left = false, gold_left = false;
    std::vector<MarketClaim> kept;
    for (size_t i = 0; i < list.size(); ++i) {
        MarketClaim c = list[i];
        if (idx >= 0 && static_cast<int64_t>(i) != idx) {
            kept.push_back(std::move(c));
            continue;
        }
        // Gold taken from earlier claims uses up room as well: with room for 100, claims of 80 and
        // 50 give 80 and 20, and 30 stays behind.
        const int64_t g = std::min(c.gold, gold_room(sat_add(t.inv.gold, total)));
        total += g;
        c.gold -= g;
        gold_left = gold_left || c.gold > 0;
        if (c.item != 0 && c.n > 0) {
            // Measured against the working bag, which already holds what earlier claims in this
            // loop put in.
            const int64_t placed = BagFit::units_that_fit(bag, t.inv.equip, c.item, c.n);
            if (placed > 0) {
                BagFit::put(bag, c.item, placed);
                d.add.push_back(Json::array({c.item, placed}));
            }
            c.n -= placed;
            items_left = items_left || c.n > 0;
            // Clearing the item turns what is left into a pure gold claim; with no gold either, it
            // is empty and dropped below.
            if (c.n <= 0) c.item = 0;
        }
        if (!c.empty()) kept.push_back(std::move(c));
    }
    // The bag and gold change together after the loop, because the room for gold above is worked
    // out from the old purse plus total.
    t.inv.bag = bag;
    t.inv.gold += total;
    d.gold = total;
    trader_changed_ = true;
    // The erase ends the life of `list`, which refers into that entry, so the reply looks the
    // claims up again by key.
    if (kept.empty())
        book_.claims.erase(found);
    else
        list = std::move(kept);

    std::string msg = total > 0 ? fmt("Diambil: +%s emas.", {gold_text(total)}) : std::string("Diambil.");
    if (items_left) msg += " Sebagian barang tidak muat di tas (slot/berat), sisanya tetap di sini.";
    if (gold_left) msg += " Emasmu sudah mencapai batas, sisa emas tetap di sini.";
    Json r = done(msg);
    r["mk"] = d.json();
    r["claims"] = claims_json(t.key);
    return r;
}

}  // namespace tavri
