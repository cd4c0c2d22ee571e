/*
 * Keeps one account record and one settings table for the whole process, each read from its file
 * when first needed. Queries go through acct(); purchases pass that record to PlatinumPurchases,
 * turn the outcome into a message for the player and save only on success. Going online swaps the
 * record for the server's view, and from then on purchases and save() return early, so the view
 * does not reach account.json.
 */
#include "core/premium.hpp"

#include <algorithm>
#include <optional>

#include "core/damaged_file.hpp"
#include "core/inventory.hpp"
#include "core/platinum_purchases.hpp"
#include "core/saturating.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/files.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/core/paths.hpp"

namespace tavri {
namespace {

using engine::Json;

// `loaded` belongs to the account and `settings_valid` to the settings. Clearing one makes the
// next acct() or cfg() read its file again.
struct State {
    std::string settings_path;  // empty: the packaged file
    bool settings_valid = false;
    Json settings = Json::object();
    bool loaded = false;
    bool online = false;
    Json account = Json::object();
};

State& st() {
    static State s;
    return s;
}

std::string account_path() { return engine::user_path("account.json"); }

Json& acct() {
    State& s = st();
    if (s.loaded) return s.account;
    // Defaults go in first and the file's keys are laid over them. An account.json without a
    // history still gets an array, and keys this code does not use survive the next save.
    s.account = Json{{"platinum", 0}, {"premium_until", 0}, {"history", Json::array()}};
    std::string path = account_path();
    if (engine::file_exists(path)) {
        std::optional<Json> parsed = engine::read_json_object(path);
        if (parsed) {
            for (auto it = parsed->begin(); it != parsed->end(); ++it) s.account[it.key()] = it.value();
        } else {
            // The next save would otherwise replace a damaged file and lose its platinum.
            DamagedFile::move_aside(path);
        }
    }
    // Set even if the file was missing or damaged, so the defaults stay in use and the disk is not
    // tried at each call.
    s.loaded = true;
    return s.account;
}

// Stamps the entry with the current time and keeps the newest HISTORY_MAX: with 50 stored, the
// 51st drops the first. A history that is not an array is replaced, since push_back needs one.
void log_entry(Json entry) {
    Json& a = acct();
    entry["t"] = Premium::now();
    if (!a["history"].is_array()) a["history"] = Json::array();
    Json& h = a["history"];
    h.push_back(std::move(entry));
    while (h.size() > static_cast<size_t>(Premium::HISTORY_MAX)) h.erase(h.begin());
}

// Fits log_entry() to PlatinumPurchases::Log. The account argument can be ignored because the
// purchases here pass acct(), the very record log_entry() fetches.
void history_log(Json&, Json entry) { log_entry(std::move(entry)); }

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void civil_from_days(int64_t z, int64_t& y, int& m, int& d) {
    // Moves day 0 back to 0000-03-01. With years starting in March the leap day comes last, so one
    // formula covers the month lengths.
    z += 719468;
    // An era is 400 years, or 146097 days. C++ division truncates toward zero, so negative days
    // are shifted first to round down: z = -1 gives era -1, not 0.
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = yoe + era * 400;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // mp counts months from March = 0. For 1970-01-01 doy is 306, so mp = 1532 / 153 = 10, d = 306
    // - 306 + 1 = 1 and m = 10 - 9 = 1.
    int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the March year begun the year before: 1970-01-01 arrives here
    // with y = 1969.
    if (m <= 2) ++y;
}

}  // namespace

// Only drops the cached table; the file is read at the next cfg(). An empty path goes back to the
// packaged settings.
void Premium::use_settings_file(const std::string& path) {
    State& s = st();
    s.settings_path = path;
    s.settings_valid = false;
    s.settings = Json::object();
}

const Json& Premium::cfg() {
    State& s = st();
    if (!s.settings_valid) {
        std::string path = s.settings_path.empty() ? engine::data_path("data/premium.json") : s.settings_path;
        std::optional<Json> parsed = engine::read_json_object(path);
        if (parsed) {
            s.settings = std::move(*parsed);
            s.settings_valid = true;
        } else {
            s.settings = Json::object();  // tried again at the next use
        }
    }
    return s.settings;
}

// Starts from a fresh record, so nothing of the offline account shows through where the view lacks
// a key. `loaded` must be set as well, or acct() would load account.json over the view.
void Premium::set_online_account(const Json& view) {
    State& s = st();
    s.account = Json{{"platinum", 0}, {"premium_until", 0}, {"history", Json::array()}, {"skins", Json::array()}};
    if (view.is_object())
        for (auto it = view.begin(); it != view.end(); ++it) s.account[it.key()] = it.value();
    s.online = true;
    s.loaded = true;
}

// Drops the current record, unsaved changes included; the next acct() reads account.json again.
void Premium::set_offline() {
    State& s = st();
    s.online = false;
    s.loaded = false;
    s.account = Json::object();
}

bool Premium::is_online() { return st().online; }

int64_t Premium::now() { return trunc_to_i64(engine::clock().unix_seconds()); }

const Json& Premium::account() { return acct(); }

int64_t Premium::platinum() { return engine::json_int(acct(), "platinum", 0); }

int64_t Premium::premium_until() { return engine::json_int(acct(), "premium_until", 0); }

bool Premium::is_active() { return premium_until() > now(); }

// 93784 seconds give "1 hari 2 jam" and 7384 give "2 jam 3 menit". Seconds are cut off, so the
// last minute reads "0 jam 0 menit".
std::string Premium::remaining_text() {
    int64_t s = sat_sub(premium_until(), now());
    if (s <= 0) return "";
    int64_t d = s / 86400;
    int64_t rest = s % 86400;
    int64_t h = rest / 3600;
    if (d > 0) return engine::format("%d hari %d jam", {d, h});
    return engine::format("%d jam %d menit", {h, (rest % 3600) / 60});
}

std::string Premium::expiry_text() {
    if (!is_active()) return "";
    // With the zone offset added up front, plain division by 86400 yields the local day and time.
    // A negative remainder borrows a day: t = -1 becomes day -1, second 86399.
    int64_t t = sat_add(premium_until(), engine::clock().utc_offset_seconds());
    int64_t days = t / 86400;
    int64_t secs = t % 86400;
    if (secs < 0) {
        secs += 86400;
        --days;
    }
    int64_t y;
    int m, d;
    civil_from_days(days, y, m, d);
    return engine::format("%02d-%02d-%04d %02d:%02d",
                          {int64_t{d}, int64_t{m}, y, secs / 3600, (secs % 3600) / 60});
}

// Falls back to 1.0 when premium is over or no bonus is set for `kind`, so a caller can multiply
// without checking first.
double Premium::mult(std::string_view kind) {
    if (!is_active()) return 1.0;
    const Json& c = cfg();
    auto it = c.find("bonus");
    if (it == c.end() || !it->is_object()) return 1.0;
    return engine::json_num(*it, kind, 1.0);
}

Json Premium::packages() {
    const Json& c = cfg();
    auto it = c.find("packages");
    if (it == c.end() || !it->is_array()) return Json::array();
    return *it;
}

int Premium::wh_free_tabs() {
    const Json& c = cfg();
    auto it = c.find("warehouse");
    if (it == c.end() || !it->is_object()) return 3;
    // Limited before narrowing to int. The value may still be below 1 or above the tab count;
    // wh_open() brings it into range.
    return clamp_to_int(engine::json_int(*it, "free_tabs", 3), -1'000'000, 1'000'000);
}

int64_t Premium::wh_tab_price() {
    const Json& c = cfg();
    auto it = c.find("warehouse");
    if (it == c.end() || !it->is_object()) return 50;
    return engine::json_int(*it, "tab_price", 50);
}

int Premium::wh_open_tabs() {
    return static_cast<int>(PlatinumPurchases::wh_open(acct(), wh_free_tabs(), Inventory::WH_TABS));
}

bool Premium::spend_platinum(int64_t n, std::string_view reason) {
    // A negative n must not pass: `have - n` would then raise the balance. With 0 < n <= have the
    // subtraction cannot overflow.
    if (is_online() || n <= 0) return false;
    int64_t have = platinum();
    if (have < n) return false;
    acct()["platinum"] = have - n;
    log_entry(Json{{"type", "spend"}, {"for", std::string(reason)}, {"platinum", -n}});
    save();
    return true;
}

Premium::Result Premium::buy_wh_tab() {
    if (is_online()) return {false, "Diproses server..."};
    const int64_t price = wh_tab_price();
    const auto out = PlatinumPurchases::buy_wh_tab(acct(), wh_free_tabs(), Inventory::WH_TABS, price, history_log);
    if (out.refusal == PlatinumPurchases::Refusal::all_open) return {false, "Semua tab gudang sudah terbuka."};
    if (!out.ok()) return {false, engine::format("Platinum tidak cukup (butuh %d, punya %d).", {price, out.balance})};
    save();
    return {true, engine::format("Tab gudang %d terbuka!", {out.tabs})};
}

Premium::Result Premium::buy_package(std::string_view id) {
    if (is_online()) return {false, "Diproses server..."};
    // packages() returns a temporary that is gone after this statement; the outcome holds its own
    // copy of the name, so the messages below can use it.
    const auto out = PlatinumPurchases::buy_package(acct(), packages(), id, now(), history_log);
    if (out.refusal == PlatinumPurchases::Refusal::unknown) return {false, "Paket tidak ditemukan."};
    if (!out.ok())
        return {false, engine::format("Platinum tidak cukup (butuh %d, punya %d). Beli platinum dulu.",
                                      {out.price, out.balance})};
    save();
    return {true, engine::format("%s aktif! Berlaku sampai %s.", {out.name, expiry_text()})};
}

bool Premium::has_skin(std::string_view id) { return PlatinumPurchases::owns_skin(acct(), id); }

// Gives the skin without a charge or a history entry. One already owned is left alone, which keeps
// the list free of duplicates.
void Premium::add_skin(std::string_view id) {
    if (is_online() || has_skin(id)) return;
    Json& a = acct();
    if (!a["skins"].is_array()) a["skins"] = Json::array();
    a["skins"].push_back(std::string(id));
    save();
}

Premium::Result Premium::buy_skin(const Json& catalog, std::string_view id) {
    if (is_online()) return {false, "Diproses server..."};
    const auto out = PlatinumPurchases::buy_skin(acct(), catalog, id, history_log);
    switch (out.refusal) {
    case PlatinumPurchases::Refusal::none: break;
    case PlatinumPurchases::Refusal::unknown: return {false, "Skin tidak ditemukan."};
    case PlatinumPurchases::Refusal::owned: return {false, "Skin ini sudah Anda miliki."};
    default: return {false, engine::format("Platinum tidak cukup! Butuh %d, punya %d.", {out.price, out.balance})};
    }
    save();
    return {true, engine::format("Berhasil membeli %s (-%d platinum).", {out.name, out.price})};
}

void Premium::save() {
    // Online the record is the server's view, and writing it would overwrite the player's offline
    // account.
    if (is_online()) return;
    engine::write_atomic(account_path(), engine::dump_compact(acct()));
}

}  // namespace tavri
