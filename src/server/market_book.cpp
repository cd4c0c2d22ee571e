/*
 * Converts the order book and the claim boxes between memory and JSON, and gives out order
 * numbers. Data read from JSON passes through one reader for orders and one for claims, which
 * normalise an entry or drop it, so a bad entry does not cost the rest of the book. Taking an
 * owner out and giving it back uses the same JSON shapes and readers as the file. Owner keys are
 * compared exactly, so callers must pass them in lower case.
 */
#include "server/market_book.hpp"

#include <algorithm>
#include <optional>

#include "core/saturating.hpp"
#include "engine/core/ascii_text.hpp"

namespace tavri {

using engine::Json;

namespace {

// Whole numbers only: a real or a text in the file is no amount.
int64_t whole(const Json& j, const char* key, int64_t def) {
    auto it = j.find(key);
    if (it == j.end()) return def;
    if (it->is_number_integer() || it->is_number_unsigned()) return engine::to_int(*it, def);
    return def;
}

// An order number: digits only, so that it can never clash with `next`.
int64_t order_number(std::string_view id) {
    // Eighteen digits stay below the int64_t limit, so the sum cannot overflow. 0 means the id is
    // not a usable number.
    if (id.empty() || id.size() > 18) return 0;
    int64_t v = 0;
    for (char c : id) {
        if (c < '0' || c > '9') return 0;
        v = v * 10 + (c - '0');
    }
    return v;
}

std::optional<MarketOrder> read_order(const std::string& key, const Json& j) {
    if (!j.is_object()) return std::nullopt;
    MarketOrder o;
    o.id = key;
    const std::string t = engine::json_str(j, "t", "");
    if (t != "s" && t != "b") return std::nullopt;
    o.sell = t == "s";
    o.owner = engine::ascii_lower(engine::json_str(j, "o", ""));
    if (o.owner.empty()) return std::nullopt;
    o.owner_name = engine::json_str(j, "on", "");
    o.item = whole(j, "i", 0);
    o.n = whole(j, "n", 0);
    // The posted amount is never less than the open one: n = 5 with n0 = 3 is read as n0 = 5.
    o.n0 = std::max(whole(j, "n0", o.n), o.n);
    o.price = whole(j, "p", 0);
    o.at = whole(j, "at", 0);
    // The market rules rely on this: they clamp a fill to 1..n and treat a best price of 0 as no
    // order at all.
    if (o.item <= 0 || o.n <= 0 || o.price <= 0) return std::nullopt;
    return o;
}

std::optional<MarketClaim> read_claim(const Json& j) {
    if (!j.is_object()) return std::nullopt;
    MarketClaim c;
    c.item = std::max<int64_t>(whole(j, "i", 0), 0);
    // Units without an item count as nothing, and an item without units is cleared below. Item 7
    // with n = 0 and 50 gold becomes a gold claim of 50; item 0 with n = 5 and no gold is dropped.
    c.n = c.item > 0 ? std::max<int64_t>(whole(j, "n", 0), 0) : 0;
    c.gold = std::max<int64_t>(whole(j, "g", 0), 0);
    c.txt = engine::json_str(j, "txt", "");
    c.at = whole(j, "at", 0);
    if (c.n == 0) c.item = 0;
    if (c.empty()) return std::nullopt;
    return c;
}

}  // namespace

int64_t MarketOrder::value() const { return sat_mul(n, price); }

MarketBook MarketBook::from_json(const Json& j) {
    MarketBook b;
    if (!j.is_object()) return b;
    auto orders = j.find("orders");
    if (orders == j.end() || !orders->is_object()) return b;
    b.next = std::max<int64_t>(whole(j, "next", 1), 1);
    for (auto it = orders->begin(); it != orders->end(); ++it) {
        auto o = read_order(it.key(), it.value());
        if (!o) continue;
        // A number at or past `next` would be given out again and overwrite this order.
        if (const int64_t num = order_number(o->id); num >= b.next) b.next = sat_add(num, 1);
        b.orders.emplace(o->id, std::move(*o));
    }
    const Json& claims = engine::json_object(j, "claims");
    for (auto it = claims.begin(); it != claims.end(); ++it) {
        if (!it.value().is_array()) continue;
        // Keys that differ only in letter case are merged into one list.
        const std::string owner = engine::ascii_lower(it.key());
        for (const Json& c : it.value())
            if (auto claim = read_claim(c)) b.claims[owner].push_back(std::move(*claim));
    }
    return b;
}

Json MarketBook::order_json(const MarketOrder& o) {
    return Json{{"id", o.id}, {"t", o.sell ? "s" : "b"}, {"o", o.owner}, {"on", o.owner_name}, {"i", o.item},
                {"n", o.n},   {"n0", o.n0},               {"p", o.price}, {"at", o.at}};
}

Json MarketBook::claim_json(const MarketClaim& c) {
    return Json{{"i", c.item}, {"n", c.n}, {"g", c.gold}, {"txt", c.txt}, {"at", c.at}};
}

Json MarketBook::to_json() const {
    Json out{{"next", next}, {"orders", Json::object()}, {"claims", Json::object()}};
    Json& os = out["orders"];
    for (const auto& [id, o] : orders) os[id] = order_json(o);
    Json& cs = out["claims"];
    for (const auto& [owner, list] : claims) {
        // A missing list and an empty one mean the same to claims_of, so empty ones are not
        // written.
        if (list.empty()) continue;
        Json l = Json::array();
        for (const MarketClaim& c : list) l.push_back(claim_json(c));
        cs[owner] = std::move(l);
    }
    return out;
}

std::string MarketBook::file_text() const { return engine::dump_compact(to_json()); }

Json MarketBook::take_owner(const std::string& owner) {
    Json orders_out = Json::array(), claims_out = Json::array();
    for (auto it = orders.begin(); it != orders.end();) {
        if (it->second.owner != owner) {
            ++it;
            continue;
        }
        orders_out.push_back(order_json(it->second));
        // erase returns the following entry, which keeps the walk valid while orders are removed.
        it = orders.erase(it);
    }
    if (auto c = claims.find(owner); c != claims.end()) {
        for (const MarketClaim& claim : c->second) claims_out.push_back(claim_json(claim));
        claims.erase(c);
    }
    if (orders_out.empty() && claims_out.empty()) return nullptr;
    return Json{{"orders", std::move(orders_out)}, {"claims", std::move(claims_out)}};
}

void MarketBook::give_owner(const std::string& owner, const Json& taken) {
    for (const Json& j : engine::json_array(taken, "orders")) {
        auto o = read_order(engine::json_str(j, "id", ""), j);
        // read_order puts the order's owner in lower case, so an `owner` with capitals would match
        // nothing here.
        if (!o || o->owner != owner) continue;
        const int64_t num = order_number(o->id);
        // With next = 9, a free id 5 is kept, a taken 5 becomes 9 and moves next to 10, and a free
        // 12 is kept and moves next to 13.
        if (num == 0 || orders.contains(o->id)) o->id = take_id();
        else if (num >= next) next = sat_add(num, 1);
        orders.emplace(o->id, std::move(*o));
    }
    for (const Json& j : engine::json_array(taken, "claims"))
        if (auto c = read_claim(j)) claims[owner].push_back(std::move(*c));
}

std::string MarketBook::take_id() {
    const std::string id = std::to_string(next);
    // take_id changes the book itself, so a step that fails after it must put `next` back along
    // with the orders.
    next = sat_add(next, 1);
    return id;
}

void MarketBook::add_claim(const std::string& owner, MarketClaim c) {
    if (!c.empty()) claims[owner].push_back(std::move(c));
}

const std::vector<MarketClaim>& MarketBook::claims_of(const std::string& owner) const {
    // One shared empty list lets the method return a reference for an unknown owner without adding
    // an entry to the map.
    static const std::vector<MarketClaim> none;
    auto it = claims.find(owner);
    return it == claims.end() ? none : it->second;
}

int64_t MarketBook::orders_of(std::string_view owner) const {
    return std::count_if(orders.begin(), orders.end(), [&](const auto& e) { return e.second.owner == owner; });
}

}  // namespace tavri
