/*
 * Keeps each account as one JSON file and decides who may register and log in. Registration runs
 * in three steps: start_registration() checks and reserves the name, write_registration() hashes
 * and writes, and finish_registration() releases the reservation. Login loads the record, asks
 * barred(), compares hashes and records the outcome in the account and in the per-address tables.
 * Updates may wait in writes_, so reading goes through load_acc(), which prefers a queued text to
 * the file. The address tables and reservations live in memory, while an account's fail count and
 * lock time are stored with it.
 */
#include "server/accounts.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <openssl/crypto.h>
#include <openssl/evp.h>

#include "core/inventory.hpp"
#include "core/platinum_purchases.hpp"
#include "engine/core/ascii_text.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/files.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/core/paths.hpp"
#include "server/background_writes.hpp"
#include "server/name_rules.hpp"
#include "server/secure_random.hpp"
#include "server/server_config.hpp"

namespace tavri {

using engine::Json;

namespace {

// The answer both for an account that does not exist and for a wrong password.
constexpr const char* kWrongLogin = "Nama akun atau password salah.";
// Said when the server itself cannot hash or draw random bytes.
constexpr const char* kServerFault = "Server sedang bermasalah. Coba lagi nanti.";

// Counts the bytes that do not have the form 10xxxxxx, that is, the first byte of each character:
// "é" is two bytes and counts as one. The text is not checked for valid UTF-8.
size_t utf8_chars(std::string_view s) {
    size_t n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

Accounts::Result refuse(std::string msg) { return {false, std::move(msg), Json()}; }

}  // namespace

Accounts::Accounts(const ServerConfig& cfg) : cfg_(cfg), dir_(engine::user_path("server/accounts")) {
    // The outer folder is made first because the account folder lies inside it.
    engine::make_private_dir(engine::user_path("server"));
    engine::make_private_dir(dir_);
}

int64_t Accounts::now() const { return static_cast<int64_t>(std::floor(engine::clock().unix_seconds())); }

bool Accounts::valid_user(std::string_view name) { return NameRules::valid_user(name); }

// The name becomes part of a file path, so one that breaks the name rules gives an empty path.
// Callers must treat that as no account.
std::string Accounts::path_of(std::string_view name) const {
    if (!valid_user(name)) return {};
    return dir_ + "/" + std::string(name) + ".json";
}

// A name is taken in three cases: its registration is under way, its record is queued for writing,
// or its file is on the disk.
bool Accounts::exists(std::string_view name) const {
    std::string p = path_of(name);
    if (p.empty()) return false;
    if (registering_.contains(std::string(name))) return true;
    return (writes_ && writes_->latest(p)) || engine::file_exists(p);
}

// Gives an empty object for an invalid name; login() reads an empty record as no such account.
Json Accounts::load_acc(std::string_view name) const {
    std::string p = path_of(name);
    if (p.empty()) return Json::object();
    // An update still on its way to the disk is the account as it stands.
    if (std::optional<std::string> text = writes_ ? writes_->latest(p) : std::nullopt) {
        std::optional<Json> rec = engine::parse_json(*text);
        // A queued text that does not parse as an object is passed over, and the file is read.
        if (rec && rec->is_object()) return *rec;
    }
    return engine::load_json_object(p);
}

std::string Accounts::file_text(const Json& acc) { return acc.dump(1, '\t', false, Json::error_handler_t::replace); }

// Writes at once and reports the result. The path comes from the record's own "user" field, so a
// record without a valid one is not saved.
bool Accounts::save_acc(const Json& acc) const {
    std::string p = path_of(engine::json_str(acc, "user", ""));
    if (p.empty()) return false;
    // An older update still queued must not land over this one.
    if ((writes_ && !writes_->settle(p)) || !engine::write_atomic(p, file_text(acc), engine::kModeOwnerOnly)) {
        engine::log_error("Gagal menulis " + p);
        return false;
    }
    return true;
}

// Queues the write when a writer is set and otherwise saves on the spot. Either way the caller is
// not told of a failure.
void Accounts::save_acc_soon(const Json& acc) const {
    if (!writes_) {
        save_acc(acc);
        return;
    }
    std::string p = path_of(engine::json_str(acc, "user", ""));
    if (!p.empty()) writes_->write(p, file_text(acc));
}

// Overwrites the password copy before its memory is released; OPENSSL_cleanse is not optimised
// away as a plain fill could be.
Accounts::Registration::~Registration() { OPENSSL_cleanse(password.data(), password.size()); }

// Runs the three steps in a row, so the caller waits for the hash and the disk.
Accounts::Result Accounts::register_account(std::string_view name, std::string_view password,
                                            std::string_view address) {
    Registration reg;
    Result r = start_registration(name, password, address, reg);
    if (!r.ok) return r;
    return finish_registration(reg, write_registration(reg));
}

// Checks everything that can refuse a registration before reserving anything. Once it succeeds,
// finish_registration() must follow whatever the write's outcome, or the name stays taken in
// registering_.
Accounts::Result Accounts::start_registration(std::string_view name, std::string_view password,
                                              std::string_view address, Registration& out) {
    if (!cfg_.flag("allow_register")) return refuse("Pendaftaran akun baru sedang ditutup.");
    if (!valid_user(name)) return refuse("Nama akun 3-16 huruf kecil, angka atau _ (tanpa spasi).");
    size_t len = utf8_chars(password);
    if (len < 6 || len > 64) return refuse("Password minimal 6 karakter.");
    if (engine::ascii_lower(password) == name) return refuse("Password tidak boleh sama dengan nama akun.");

    const std::string addr(address);
    const int64_t t = now();
    // Must come before the reference below is taken: pruning can erase table entries, and a
    // reference to an erased list would dangle.
    prune_addresses(t);
    auto& regs = ip_regs_[addr];
    // Keeps the last hour only: a registration at second 1000 counts through 4599 and is dropped
    // at 4600.
    regs.erase(std::remove_if(regs.begin(), regs.end(), [&](int64_t r) { return t - r >= 3600; }), regs.end());
    // With a limit of 3, the fourth registration within the hour is refused. Refused tries are not
    // counted, as the time is added only at the end.
    if (static_cast<int64_t>(regs.size()) >= cfg_.whole("register_per_ip_per_hour")) {
        return refuse("Terlalu banyak akun dibuat dari jaringan ini. Coba lagi nanti.");
    }
    if (exists(name)) return refuse("Nama akun sudah dipakai.");

    // Drawn before the name is reserved, so a failure here leaves nothing to undo.
    std::optional<std::string> salt = fresh_salt();
    if (!salt) {
        engine::log_error("[login] sumber acak gagal, pendaftaran ditolak");
        return refuse(kServerFault);
    }
    out.user = std::string(name);
    out.address = addr;
    out.path = path_of(name);
    out.password = std::string(password);
    out.salt = std::move(*salt);
    out.iter = new_iterations();
    out.created = t;
    // Held from here, so that a second registration of the name or from the address
    // meanwhile is judged as if this one were done.
    registering_.insert(out.user);
    // The same time is kept in out.created, by which finish_registration() can find this entry
    // again.
    regs.push_back(t);
    return {true, "", Json()};
}

// Works from reg alone and leaves the reservation and address tables to the steps before and after
// it. Its failure texts are for the log; finish_registration() gives the player a general one.
Accounts::Result Accounts::write_registration(const Registration& reg) {
    const std::optional<std::string> hash = pbkdf2(reg.password, reg.salt, reg.iter);
    if (!hash) return refuse("[login] PBKDF2 gagal, pendaftaran ditolak");
    Json acc = Json::object();
    acc["user"] = reg.user;
    acc["salt"] = base64_encode(reg.salt);
    acc["hash"] = base64_encode(*hash);
    // Stored with the account because login() must repeat the same count, even after the
    // configured one has changed.
    acc["iter"] = reg.iter;
    acc["created"] = reg.created;
    acc["platinum"] = 0;
    acc["premium_until"] = 0;
    acc["skins"] = Json::array();
    acc["chars"] = Json::array();
    acc["history"] = Json::array();
    acc["banned"] = false;
    acc["fails"] = 0;
    acc["lock_until"] = 0;
    acc["last_ip"] = reg.address;
    // Synced before the player is told, so an account reported made survives a crash.
    if (!engine::write_atomic(reg.path, file_text(acc), engine::kModeOwnerOnly)) return refuse("Gagal menulis " + reg.path);
    return {true, "Akun dibuat.", std::move(acc)};
}

// Releases the name in both outcomes; after a success the file itself makes exists() true. After a
// failure the address gets its place in the hourly count back.
Accounts::Result Accounts::finish_registration(const Registration& reg, const Result& written) {
    registering_.erase(reg.user);
    if (written.ok) return written;
    engine::log_error(written.msg);
    auto regs = ip_regs_.find(reg.address);
    if (regs != ip_regs_.end()) {
        // Entries made in the same second are equal, so removing either leaves the right count.
        // The entry may also have been pruned already, which is why a missing one is accepted.
        auto it = std::find(regs->second.begin(), regs->second.end(), reg.created);
        if (it != regs->second.end()) regs->second.erase(it);
    }
    return refuse(kServerFault);
}

Accounts::Result Accounts::login(std::string_view name, std::string_view password, std::string_view address) {
    const std::string addr(address);
    Json acc = load_acc(name);
    // Asked before hashing, so a blocked address, a banned account or a lock that applies costs no
    // PBKDF2 run.
    if (Result r = barred(name, addr, acc); !r.ok) return r;
    if (acc.empty()) {
        // Guessing at names that do not exist counts against the address as well.
        ip_failed(addr);
        return refuse(kWrongLogin);
    }

    const int64_t t = now();
    const std::string user(name);
    const int64_t lock_until = engine::json_int(acc, "lock_until", 0);
    // Can be true here, since barred() may let an address through while the account's lock still
    // runs.
    const bool lock_holds = lock_until > t;

    auto salt = base64_decode(engine::json_str(acc, "salt", ""));
    auto stored = base64_decode(engine::json_str(acc, "hash", ""));
    int64_t iter = engine::json_int(acc, "iter", kDefaultIterations);
    auto hash = hasher(password, salt ? *salt : std::string(), iter);
    if (!hash) {
        engine::log_error("[login] PBKDF2 gagal, login ditolak");
        return refuse(kServerFault);
    }
    const int64_t lock_secs = cfg_.whole("login_lock_minutes") * 60;
    // A stored hash that cannot be decoded is treated like a wrong password. An empty one has
    // another length than a SHA-256 result and does not match either.
    if (!stored || !same(*hash, *stored)) {
        ip_failed(addr);
        // A wrong guess from an address the lock let through shuts that address too,
        // but does not count towards a new lock.
        if (!lock_holds) {
            int64_t fails = engine::json_int(acc, "fails", 0);
            // Stops at the largest value, as adding one there would overflow a signed integer.
            fails = fails < INT64_MAX ? fails + 1 : fails;
            // With a limit of 5 and 15 lock minutes, the fifth wrong password sets lock_until to t
            // + 900 and starts the count again at 0.
            if (fails >= cfg_.whole("login_fail_lock")) {
                fails = 0;
                acc["lock_until"] = t + lock_secs;
            }
            acc["fails"] = fails;
            save_acc_soon(acc);
        }
        if (locks_.size() > kLocksPruneAt) locks_.prune(t, lock_secs);
        // Runs after the block above, so it passes on a lock that this very guess has set.
        locks_.failed(user, addr, t, engine::json_int(acc, "lock_until", 0));
        return refuse(kWrongLogin);
    }

    // The owner getting in does not lift a lock on the addresses that guessed.
    if (!lock_holds) locks_.cleared(user);
    acc["fails"] = 0;
    acc["last_ip"] = addr;
    acc["last_login"] = t;
    save_acc_soon(acc);  // a failed write still lets the player in
    // The returned record still holds the salt and hash; public_view() gives the reduced form.
    return {true, "", acc};
}

// Copies chosen fields only, leaving out the salt, hash, fail count, lock and last address.
// Missing fields get defaults, so the result has the same keys for every account.
Json Accounts::public_view(const Json& acc) {
    Json v = Json::object();
    v["user"] = engine::json_str(acc, "user", "");
    v["platinum"] = engine::json_int(acc, "platinum", 0);
    v["premium_until"] = engine::json_int(acc, "premium_until", 0);
    auto skins = acc.find("skins");
    v["skins"] = (skins != acc.end() && skins->is_array()) ? *skins : Json::array();
    v["wh_tabs"] = engine::json_int(acc, "wh_tabs", 0);
    Json hist = Json::array();
    auto h = acc.find("history");
    if (h != acc.end() && h->is_array()) {
        // Tested before subtracting because the sizes are unsigned. Were 20 entries shown, a
        // history of 50 would start at index 30, and one of 5 at index 0.
        size_t start = h->size() > kHistoryShown ? h->size() - kHistoryShown : 0;
        for (size_t i = start; i < h->size(); ++i) hist.push_back((*h)[i]);
    }
    v["history"] = std::move(hist);
    return v;
}

// Changes the record in memory only; saving it is up to the caller. An entry that is not an object
// becomes an empty one, any "t" it had is overwritten, and the oldest entries are dropped beyond
// the maximum.
void Accounts::log_history(Json& acc, Json entry) {
    if (!entry.is_object()) entry = Json::object();
    entry["t"] = static_cast<int64_t>(std::floor(engine::clock().unix_seconds()));
    auto h = acc.find("history");
    if (h == acc.end() || !h->is_array()) acc["history"] = Json::array();
    Json& list = acc["history"];
    list.push_back(std::move(entry));
    while (list.size() > kHistoryMax) list.erase(list.begin());
}

int64_t Accounts::wh_open(const Json& acc, int64_t free_tabs) {
    return PlatinumPurchases::wh_open(acc, free_tabs, Inventory::WH_TABS);
}

int64_t Accounts::new_iterations() const {
    // Kept within 1 to INT_MAX, the range pbkdf2() accepts; a configured 0 becomes 1.
    return std::max<int64_t>(1, std::min<int64_t>(cfg_.whole("password_iterations"), INT_MAX));
}

std::optional<std::string> Accounts::fresh_salt() {
    unsigned char salt[kSaltBytes];
    if (!SecureRandom::fill(salt, sizeof salt)) return std::nullopt;
    // The length is passed because random bytes may include zeros, which would end a C string
    // early.
    return std::string(reinterpret_cast<const char*>(salt), sizeof salt);
}

std::optional<std::string> Accounts::pbkdf2(std::string_view password, std::string_view salt, int64_t iterations) {
    // OpenSSL takes these values as int, so larger ones are refused before the casts could cut
    // them.
    if (iterations < 1 || iterations > INT_MAX || password.size() > INT_MAX || salt.size() > INT_MAX) {
        return std::nullopt;
    }
    // 32 bytes is the full length of a SHA-256 result.
    std::string out(32, '\0');
    int ok = PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                               reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                               static_cast<int>(iterations), EVP_sha256(), static_cast<int>(out.size()),
                               reinterpret_cast<unsigned char*>(out.data()));
    if (ok != 1) return std::nullopt;
    return out;
}

// CRYPTO_memcmp takes the same time wherever the bytes differ. Only a difference in length returns
// early, and two empty values count as equal.
bool Accounts::same(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    if (a.empty()) return true;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// Checks the address first, then the ban, then the lock. An empty record passes, so that login()
// can count the failure and give its usual answer.
Accounts::Result Accounts::barred(std::string_view name, const std::string& address, const Json& acc) {
    if (ip_blocked(address)) return refuse("Terlalu banyak percobaan gagal. Coba lagi beberapa menit lagi.");
    if (acc.empty()) return {true, "", Json()};
    if (engine::json_bool(acc, "banned", false)) return refuse("Akun ini diblokir. Hubungi admin.");
    const int64_t t = now();
    const int64_t lock_until = engine::json_int(acc, "lock_until", 0);
    if (locks_.stops(std::string(name), address, lock_until, t)) {
        int64_t left = lock_until - t;
        // Rounds up to whole minutes: 60 seconds left gives 1, and 61 gives 2.
        int64_t minutes = left / 60 + (left % 60 != 0 ? 1 : 0);
        return refuse(engine::format(
            "Akun dikunci sementara karena salah password berkali-kali. Coba lagi %d menit lagi.", {minutes}));
    }
    return {true, "", Json()};
}

bool Accounts::ip_blocked(const std::string& address) {
    auto it = ip_fails_.find(address);
    if (it == ip_fails_.end()) return false;
    // Measured from the first failure, not the latest. With 10 minutes and a first failure at
    // 1000, the entry holds through 1600 and is forgotten at 1601, whatever its count.
    if (now() - it->second.first > cfg_.whole("ip_block_minutes") * 60) {
        ip_fails_.erase(it);
        return false;
    }
    return it->second.count >= cfg_.whole("ip_fail_limit");
}

void Accounts::ip_failed(const std::string& address) {
    prune_addresses(now());
    auto [it, fresh] = ip_fails_.try_emplace(address);
    // Only a new entry gets a start time, so further failures raise the count without extending
    // the period.
    if (fresh) it->second.first = now();
    ++it->second.count;
}

void Accounts::prune_addresses(int64_t t) {
    // Entries expire only when their address comes back; many passing addresses would
    // otherwise grow both tables for as long as the server runs.
    if (address_records() < kAddressesPruneAt) return;
    const int64_t block = cfg_.whole("ip_block_minutes") * 60;
    // The same tests as in ip_blocked() and start_registration(), so no entry that still counts is
    // lost. An address with an empty registration list goes too, because all_of is true for an
    // empty range.
    std::erase_if(ip_fails_, [&](const auto& e) { return t - e.second.first > block; });
    std::erase_if(ip_regs_, [&](const auto& e) {
        return std::all_of(e.second.begin(), e.second.end(), [&](int64_t r) { return t - r >= 3600; });
    });
}

std::string Accounts::base64_encode(std::string_view bytes) {
    if (bytes.size() > (INT_MAX / 4) * 3) return {};
    // Four characters for each three bytes begun: 16 bytes give 24 and 32 give 44. EVP_EncodeBlock
    // also writes a closing zero, which falls on the string's own terminator.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return out;
}

// Empty text decodes to an empty string, while a length that is no multiple of four or a bad
// character gives nullopt.
std::optional<std::string> Accounts::base64_decode(std::string_view text) {
    if (text.empty()) return std::string();
    if (text.size() % 4 != 0 || text.size() > INT_MAX) return std::nullopt;
    std::string out(text.size() / 4 * 3, '\0');
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
    // EVP_DecodeBlock counts the padding as zero bytes, so they are cut off here: 44 characters
    // with one "=" decode to 33 bytes and leave 32. Left in, they would make a stored hash longer
    // than a computed one, and no login would match.
    size_t pad = 0;
    if (text.back() == '=') ++pad;
    if (text.size() >= 2 && text[text.size() - 2] == '=') ++pad;
    out.resize(static_cast<size_t>(n) - pad);
    return out;
}

}  // namespace tavri
