/*
 * Works out three purchases on an account record in memory. Each one reads the balance, checks its
 * refusals and returns with the record untouched if one applies; otherwise charge() takes the
 * price and logs it, and only then are the goods written. The caller supplies the price tables,
 * the time and the log callback, and has to store the record itself after a successful outcome.
 */
#include "core/platinum_purchases.hpp"

#include <algorithm>

#include "core/saturating.hpp"
#include "engine/core/format.hpp"

namespace tavri {

using engine::Json;

namespace {

// The new balance is in place before `log` runs, so the callback sees the reduced platinum but not
// yet the goods. The entry carries the price negated: 30 taken from 100 leaves 70 and logs -30.
void charge(Json& account, int64_t price, Json history, const PlatinumPurchases::Log& log) {
    account["platinum"] = sat_sub(PlatinumPurchases::balance(account), price);
    history["platinum"] = sat_sub(0, price);
    log(account, std::move(history));
}

const Json* package_of(const Json& packages, std::string_view id) {
    if (id.empty() || !packages.is_array()) return nullptr;
    for (const Json& p : packages)
        if (p.is_object() && engine::json_str(p, "id", "") == id) return &p;
    return nullptr;
}

}  // namespace

int64_t PlatinumPurchases::balance(const Json& account) { return engine::json_int(account, "platinum", 0); }

// With 3 free tabs and a maximum of 8, a record without wh_tabs gives 3 and one saying 12 gives 8.
// max_tabs must be at least 1, because std::clamp needs its bounds in order.
int64_t PlatinumPurchases::wh_open(const Json& account, int64_t free_tabs, int64_t max_tabs) {
    return std::clamp<int64_t>(std::max(engine::json_int(account, "wh_tabs", 0), free_tabs), 1, max_tabs);
}

bool PlatinumPurchases::owns_skin(const Json& account, std::string_view id) {
    for (const Json& s : engine::json_array(account, "skins"))
        if (s.is_string() && s.get_ref<const std::string&>() == id) return true;
    return false;
}

PlatinumPurchases::Outcome PlatinumPurchases::buy_skin(Json& account, const Json& skins, std::string_view id,
                                                       const Log& log) {
    Outcome out;
    out.balance = balance(account);
    const std::string key(id);
    if (key.empty() || !skins.is_object() || !skins.contains(key) || !skins[key].is_object()) {
        out.refusal = Refusal::unknown;
        return out;
    }
    if (owns_skin(account, key)) {
        out.refusal = Refusal::owned;
        return out;
    }
    const Json& skin = skins[key];
    out.price = engine::json_int(skin, "price", 0);
    out.name = engine::json_str(skin, "name", key);
    // A price that is missing, zero or negative is refused as too_poor too, whatever the balance.
    if (out.price <= 0 || out.price > out.balance) {
        out.refusal = Refusal::too_poor;
        return out;
    }
    charge(account, out.price, Json{{"type", "spend"}, {"for", "skin:" + key}}, log);
    if (!account["skins"].is_array()) account["skins"] = Json::array();
    account["skins"].push_back(key);
    return out;
}

PlatinumPurchases::Outcome PlatinumPurchases::buy_package(Json& account, const Json& packages, std::string_view id,
                                                          int64_t now, const Log& log) {
    Outcome out;
    out.balance = balance(account);
    const Json* pack = package_of(packages, id);
    if (!pack) {
        out.refusal = Refusal::unknown;
        return out;
    }
    out.price = engine::json_int(*pack, "platinum", 0);
    out.name = engine::json_str(*pack, "name", std::string(id));
    if (out.price > out.balance) {
        out.refusal = Refusal::too_poor;
        return out;
    }
    // A package of negative days is a broken table, not a way to shorten premium.
    const int64_t days = std::max<int64_t>(0, engine::json_int(*pack, "days", 0));
    // Running premium is extended from its end, lapsed premium starts from now. With now = 1000,
    // one day on an end of 5000 gives 5000 + 86400 = 91400; an end of 400 gives 87400.
    const int64_t from = std::max(engine::json_int(account, "premium_until", 0), now);
    out.premium_until = sat_add(from, sat_mul(days, DAY));
    charge(account, out.price, Json{{"type", "premium"}, {"id", std::string(id)}}, log);
    account["premium_until"] = out.premium_until;
    return out;
}

PlatinumPurchases::Outcome PlatinumPurchases::buy_wh_tab(Json& account, int64_t free_tabs, int64_t max_tabs,
                                                         int64_t price, const Log& log) {
    Outcome out;
    out.balance = balance(account);
    out.price = price;
    const int64_t have = wh_open(account, free_tabs, max_tabs);
    out.tabs = have;
    if (have >= max_tabs) {
        out.refusal = Refusal::all_open;
        return out;
    }
    if (price > out.balance) {
        out.refusal = Refusal::too_poor;
        return out;
    }
    out.tabs = have + 1;
    charge(account, price, Json{{"type", "spend"}, {"for", engine::format("gudang_tab_%d", {out.tabs})}}, log);
    // wh_tabs holds the total with the free tabs included: with 3 free and none bought, the first
    // purchase stores 4, not 1.
    account["wh_tabs"] = out.tabs;
    return out;
}

}  // namespace tavri
