/*
 * Turns what a client offers into rows checked against its bag, and later swaps two such offers
 * between two characters. Time passes between the two, so run checks cells, counts and gold again
 * instead of relying on what read_offer found. Goods leave both bag copies before either side
 * receives, so room freed by giving counts for what comes in. An empty text means success, and a
 * refusal is worded for the players.
 */
#include "server/trade_exchange.hpp"

#include <algorithm>
#include <set>
#include <tuple>

#include "core/inventory.hpp"
#include "core/market_data.hpp"
#include "core/saturating.hpp"
#include "engine/core/format.hpp"
#include "core/bag_fit.hpp"
#include "server/validator.hpp"

namespace tavri {

using engine::Json;

namespace {

constexpr const char* kBadOffer = "Tawaran tidak sah.";

// A whole number from a client: reals and texts are no count, slot or amount.
bool whole(const Json& v, int64_t& out) {
    if (!v.is_number_integer() && !v.is_number_unsigned()) return false;
    out = engine::to_int(v, 0);
    return true;
}

// Takes the side's rows out of its bag copy; false when a cell no longer holds them.
bool take_rows(BagFit::Bag& bag, const TradeOffer& offer, std::vector<TradeGoods>& taken) {
    // Rows matched before a failing one stay in `taken`; run tells the failing side by that size.
    for (const TradeRow& r : offer.items) {
        BagCell& c = bag[static_cast<size_t>(r.slot)];
        if (!c || c->id != r.item || c->n < r.n) return false;
        // Durability is the cell's present one, not the one stored with the offer, so wear since
        // then moves with the item.
        taken.push_back({r.item, r.n, c->dur});
        c->n -= static_cast<int>(r.n);
        if (c->n <= 0) c.reset();
    }
    return true;
}

// Puts the goods into the receiver's copy; the refusal naming the receiver, or empty.
std::string receive(BagFit::Bag& bag, const Inventory& inv, const std::string& name,
                    const std::vector<TradeGoods>& goods) {
    switch (BagFit::receive(bag, inv.equip, goods)) {
    case BagFit::Fit::fits: return {};
    case BagFit::Fit::full: return engine::format("Trade gagal: inventori %s penuh. Kosongkan slot tas dulu.", {name});
    case BagFit::Fit::too_heavy: return engine::format("Trade gagal: barang terlalu berat untuk dibawa %s.", {name});
    }
    return {};
}

}  // namespace

Json TradeOffer::json() const {
    Json rows = Json::array();
    for (const TradeRow& r : items) {
        Json row = Json::array({r.slot, r.item, r.n});
        // A stack without durability is [3, 101, 5]; one with it gets a fourth entry, [4, 205, 1,
        // 80].
        if (r.dur >= 0) row.push_back(r.dur);
        rows.push_back(std::move(row));
    }
    return Json{{"items", std::move(rows)}, {"gold", gold}, {"v", v}};
}

std::string TradeExchange::read_offer(const Inventory& inv, const Json& items, const Json& gold, TradeOffer& out) {
    out = TradeOffer();
    if (!items.is_array() || items.size() > kMaxRows) return kBadOffer;
    std::set<int64_t> seen;
    for (const Json& row : items) {
        int64_t slot = -1, item = 0, n = 0;
        if (!row.is_array() || row.size() < 3 || !whole(row[0], slot) || !whole(row[1], item) || !whole(row[2], n))
            return kBadOffer;
        // A slot may appear once: a cell of 5 offered twice as 5 would pass the count check both
        // times. The range test has to stand before the cast and the index below.
        if (slot < 0 || slot >= Inventory::BAG_SIZE || !seen.insert(slot).second || n < 1) return kBadOffer;
        const BagCell& c = inv.bag[static_cast<size_t>(slot)];
        if (!c || c->id != item || c->n < n) return "Barang yang ditawarkan tidak ada di tasmu (coba lagi sebentar).";
        out.items.push_back({static_cast<int>(slot), item, n, c->dur});
    }
    int64_t g = 0;
    if (!gold.is_null() && !whole(gold, g)) return kBadOffer;
    out.gold = std::max<int64_t>(g, 0);
    if (out.gold > inv.gold) return "Emasmu tidak cukup.";
    return {};
}

TradeExchange::Result TradeExchange::run(Side a, Side b) {
    Result res;
    BagFit::Bag bag_a = a.inv.bag, bag_b = b.inv.bag;
    if (!take_rows(bag_a, a.offer, res.from_a) || !take_rows(bag_b, b.offer, res.from_b)) {
        // A short from_a means a's rows failed and b's were never tried: 1 row taken of 3 offered
        // names a. Otherwise the mismatch is b's.
        const std::string& who = res.from_a.size() < a.offer.items.size() ? a.name : b.name;
        res.fail = engine::format("Trade gagal: barang tawaran %s sudah berubah. Periksa lagi tawarannya.", {who});
        return res;
    }
    for (const Side* s : {&a, &b})
        if (s->offer.gold > s->inv.gold) {
            res.fail = engine::format("Trade gagal: emas %s tidak cukup.", {s->name});
            return res;
        }
    // The gold check above keeps each difference from going below zero. With 100 gold, 30 offered
    // and 50 coming in, a side ends at 120.
    const int64_t gold_a = sat_add(a.inv.gold - a.offer.gold, b.offer.gold);
    const int64_t gold_b = sat_add(b.inv.gold - b.offer.gold, a.offer.gold);
    // What a save may not hold is no trade either.
    for (auto [s, after, got] : {std::tuple{&a, gold_a, b.offer.gold}, std::tuple{&b, gold_b, a.offer.gold}})
        if (got > 0 && after > Validator::GOLD_MAX) {
            // Reached only by a side that gains gold; one that gets none may be above the limit
            // and still pay.
            res.fail = engine::format("Trade gagal: emas %s akan melebihi batas %s.",
                                      {s->name, MarketData::fmt_gold(Validator::GOLD_MAX)});
            return res;
        }
    if (std::string why = receive(bag_b, b.inv, b.name, res.from_a); !why.empty()) {
        res.fail = why;
        return res;
    }
    if (std::string why = receive(bag_a, a.inv, a.name, res.from_b); !why.empty()) {
        res.fail = why;
        return res;
    }
    // Nothing here undoes these writes, so a new refusal has to come before them.
    a.inv.bag = bag_a;
    b.inv.bag = bag_b;
    a.inv.gold = gold_a;
    b.inv.gold = gold_b;
    return res;
}

std::string TradeExchange::goods_text(const std::vector<TradeGoods>& goods) {
    std::string out = "[";
    for (size_t i = 0; i < goods.size(); ++i) {
        if (i) out += ", ";
        out += engine::format("[%d, %d, %d]", {goods[i].item, goods[i].n, static_cast<int64_t>(goods[i].dur)});
    }
    return out + "]";
}

// Unlike an offer row, a goods row has no slot and always a durability, so a plain stack reads
// [101, 5, -1].
Json TradeExchange::goods_json(const std::vector<TradeGoods>& goods) {
    Json out = Json::array();
    for (const TradeGoods& g : goods) out.push_back(Json::array({g.item, g.n, g.dur}));
    return out;
}

}  // namespace tavri
