/*
 * Sells skins, premium packages, warehouse tabs and land leases for an account's platinum.
 * `add_rows` registers a spend row for each sale; its handler works on the account JSON it is
 * given and returns a Spend holding the answer, a callback and, for a lease, the files to write. A
 * refusal has no callback. Sessions and the world are changed only inside the callbacks, which
 * look them up again by peer or through the core, so live state stays as it was until a callback
 * runs.
 */
#include "server/platinum.hpp"

#include <algorithm>
#include <ctime>

#include "core/platinum_purchases.hpp"
#include "core/premium.hpp"
#include "core/saturating.hpp"
#include "engine/core/files.hpp"
#include "engine/core/format.hpp"
#include "engine/core/paths.hpp"
#include "server/accounts.hpp"
#include "server/pending_credits.hpp"
#include "server/player_session.hpp"
#include "server/request_table.hpp"
#include "server/rule_context.hpp"
#include "server/server_world.hpp"

namespace tavri {

using engine::Json;

namespace {

Platinum::Spend refuse(std::string msg) { return {Json{{"ok", false}, {"msg", std::move(msg)}}, nullptr}; }

int64_t balance(const Json& account) { return engine::json_int(account, "platinum", 0); }

// Takes the price off and logs it as a negative amount, so a price of 50 appears in the history as
// -50. It doesn't check the balance: the caller must do that first.
void charge(Json& account, int64_t price, Json history) {
    account["platinum"] = sat_sub(balance(account), price);
    history["platinum"] = -price;
    Accounts::log_history(account, std::move(history));
}

void log(Json& account, Json entry) { Accounts::log_history(account, std::move(entry)); }

}  // namespace

void Platinum::add_rows(RequestTable& table) const {
    using P = RequestParam;
    constexpr int64_t kIdBytes = 100;
    // Each row keeps its own copy of this object. The callbacks that capture `this` point to that
    // copy, so it must still exist when they run.
    table.add_spend("buy_skin", "", {P::text("id", kIdBytes)},
                    [p = *this](int, Json& a, const RequestArgs& args) { return p.buy_skin(a, args.text("id")); });
    table.add_spend("premium", "", {P::text("id", kIdBytes)}, [p = *this](int peer, Json& a, const RequestArgs& args) {
        return p.buy_premium(peer, a, args.text("id"));
    });
    table.add_spend("wh_tab", "", {}, [p = *this](int peer, Json& a, const RequestArgs&) { return p.buy_wh_tab(peer, a); });
    table.add_spend("rent", "", {P::whole("land"), P::text("plan", kIdBytes)},
                    [p = *this](int peer, Json& a, const RequestArgs& args) {
                        return p.rent(peer, a, args.whole("land"), args.text("plan"));
                    });
}

Platinum::Spend Platinum::buy_skin(Json& account, std::string_view skin_id) const {
    // Read anew for every purchase, so a changed price counts at once.
    const Json stock = engine::load_json_object(engine::data_path("data/skin_stock.json"));
    const auto out = PlatinumPurchases::buy_skin(account, engine::json_object(stock, "skins"), skin_id, log);
    if (out.refusal == PlatinumPurchases::Refusal::unknown) return refuse("Skin tidak ditemukan.");
    if (out.refusal == PlatinumPurchases::Refusal::owned) return refuse("Skin ini sudah kamu miliki.");
    // With the two refusals above ruled out, any other is answered as too little platinum; the
    // same order is used for packages and tabs.
    if (!out.ok()) return refuse(engine::format("Platinum tidak cukup (butuh %d).", {out.price}));
    return {Json{{"ok", true}, {"msg", engine::format("Skin %s dibeli (-%d platinum).", {out.name, out.price})}},
            nullptr};
}

Platinum::Spend Platinum::buy_premium(int peer, Json& account, std::string_view package_id) const {
    const auto out = PlatinumPurchases::buy_package(account, Premium::packages(), package_id, core_.now(), log);
    if (out.refusal == PlatinumPurchases::Refusal::unknown) return refuse("Paket tidak ditemukan.");
    if (!out.ok()) return refuse(engine::format("Platinum tidak cukup (butuh %d).", {out.price}));
    const int64_t until = out.premium_until;
    // The session is looked up when the callback runs, as the peer may have left by then; the
    // account JSON already carries the purchase.
    return {Json{{"ok", true}, {"msg", engine::format("%s aktif!", {out.name})}}, [this, peer, until] {
                if (PlayerSession* s = core_.find_session(peer)) s->account.premium_until = until;
            }};
}

Platinum::Spend Platinum::buy_wh_tab(int peer, Json& account) const {
    // Read once, so the price charged and the price named in either message are the same.
    const int64_t price = Premium::wh_tab_price();
    const auto out = PlatinumPurchases::buy_wh_tab(account, Premium::wh_free_tabs(), WH_TABS, price, log);
    if (out.refusal == PlatinumPurchases::Refusal::all_open) return refuse("Semua tab gudang sudah terbuka.");
    if (!out.ok())
        return refuse(engine::format("Platinum tidak cukup. Butuh %d platinum, kamu punya %d.", {price, out.balance}));
    const int64_t open = out.tabs;
    return {Json{{"ok", true}, {"msg", engine::format("Tab gudang %d terbuka! (-%d platinum)", {open, price})}},
            [this, peer, open] {
                if (PlayerSession* s = core_.find_session(peer)) s->account.wh_open = open;
            }};
}

// Every check that can refuse comes before `charge`, the first change to the account, so a refused
// lease costs nothing. After that, the lease and character files are only prepared as text, and
// the callback brings the world and the session into line.
Platinum::Spend Platinum::rent(int peer, Json& account, int64_t land, const std::string& plan) const {
    ServerWorld* world = core_.server_world();
    if (!world || !world->has_land_rules()) return refuse("Sewa lahan tidak tersedia.");
    const PlayerSession* s = core_.find_session(peer);
    if (!s || s->character.name.empty()) return refuse("Belum memilih karakter.");
    const std::string tenant = s->character.name;
    Json quote = world->land_quote(tenant, land, plan);
    if (!engine::json_bool(quote, "ok", false))
        return refuse(engine::json_str(quote, "msg", "Sewa lahan tidak tersedia."));
    const int64_t cost = engine::json_int(quote, "cost", 0);
    const int64_t until = engine::json_int(quote, "until", 0);
    const int64_t bal = balance(account);
    if (cost > bal) return refuse(engine::format("Platinum belum cukup. Butuh %d platinum, kau punya %d.", {cost, bal}));
    charge(account, cost, Json{{"type", "spend"}, {"for", engine::format("lahan_%d_%s", {land, plan})}});
    // Must be read before the callback sets the new owner. It decides whether a farm kit is due: a
    // tenant renewing a land that already has an owner gets none.
    const bool was_free = world->land_owner(land).empty();
    const std::string msg =
        engine::format("Lahan %d milikmu sampai %s (-%d platinum).", {land, lease_end_text(until), cost});
    // The lease is on file in the same step as the platinum it cost.
    Json leases = world->land_owners();
    if (!leases.is_object()) leases = Json::object();
    // Changes only the local list, from which the file text is made; the running world learns of
    // the tenant in the callback.
    leases[std::to_string(land)] = Json{{"owner", tenant}, {"until", until}};
    std::vector<std::pair<std::string, std::string>> files;
    if (auto file = world->lease_file(leases)) files.push_back(std::move(*file));
    // A new tenant's kit is owed to the character from the same step on.
    bool saved = false;
    if (was_free) {
        // Starts from a copy of what the session may already hold, so earlier credits stay in the
        // file: 2 of an item pending and 3 in the kit make 5 owed.
        std::map<int64_t, int64_t> owed = s->saves.pick;
        for (const auto& [item, count] : world->farm_kit())
            if (count > 0) owed[item] = sat_add(owed[item], count);
        if (auto text = core_.char_text_with(*s, s->character.save, PendingCredits::of(s->saves.earn_gold, owed))) {
            files.emplace_back(core_.char_path(tenant), std::move(*text));
            saved = true;
        }
    }
    return {Json{{"ok", true}, {"msg", msg}}, [this, peer, land, tenant, until, was_free, saved] {
                ServerWorld* w = core_.server_world();
                if (!w) return;
                w->set_land_owner(land, tenant, until);
                // The client hands a new tenant the kit itself; the next save may hold it.
                PlayerSession* p = core_.find_session(peer);
                if (!was_free || !p) return;
                // Adds to the picks as they stand now instead of copying `owed` over them, which
                // would drop whatever was credited since the file text was made.
                for (const auto& [item, count] : w->farm_kit())
                    if (count > 0) p->saves.pick[item] = sat_add(p->saves.pick[item], count);
                // When no character text went into this step, the dirty flag and the save time
                // stay untouched.
                if (!saved) return;
                p->disk.dirty = false;  // the step wrote its save with the kit owed
                p->disk.t = core_.nowf();
            },
            std::move(files)};
}

// Formats the time in UTC and cuts off the seconds: 119 gives "1970-01-01 00:01".
std::string Platinum::lease_end_text(int64_t unix_seconds) {
    const auto t = static_cast<std::time_t>(unix_seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char out[96];
    // `tm_year` counts from 1900 and `tm_mon` from 0, hence the two additions.
    std::snprintf(out, sizeof out, "%04d-%02d-%02d %02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min);
    return out;
}

}  // namespace tavri
