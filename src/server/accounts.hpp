#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json.hpp"
#include "server/login_locks.hpp"

namespace tavri {

class BackgroundWrites;
class ServerConfig;

// Player accounts of the dedicated server: one JSON file per account under
// server/accounts/, salted PBKDF2 password hashes, registration and login
// with the per-address block and the per-account lock (which stops only the
// addresses that guessed), the public view sent to clients and the platinum
// history. No record stays in memory between calls; only the address
// counters and lock records do.
class Accounts {
public:
    struct Result {
        bool ok = false;
        std::string msg;
        engine::Json acc;  // the account record when ok
    };
    // A registration that passed its checks, on its way to its hash and file.
    struct Registration {
        std::string user, address, path, password, salt;
        int64_t iter = 0, created = 0;
        Registration() = default;
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;
        ~Registration();  // the password does not outlive it
    };

    static constexpr int64_t kDefaultIterations = 20000;
    static constexpr size_t kSaltBytes = 16;
    static constexpr size_t kHistoryMax = 100;
    static constexpr size_t kHistoryShown = 20;
    // Stale lock records are swept once this many accounts have one.
    static constexpr size_t kLocksPruneAt = 4096;
    // Expired address counters are swept once this many addresses have one.
    static constexpr size_t kAddressesPruneAt = 4096;

    explicit Accounts(const ServerConfig& cfg);

    static bool valid_user(std::string_view name);
    // Empty when the name breaks the account name rule.
    std::string path_of(std::string_view name) const;
    bool exists(std::string_view name) const;
    const std::string& dir() const { return dir_; }
    // An empty object when the name is invalid, the file missing or not an object.
    engine::Json load_acc(std::string_view name) const;
    // Atomic and synced; false (and a console line) when it could not be written.
    bool save_acc(const engine::Json& acc) const;
    // From now on a login's account update goes to disk on `w`'s thread; reads see what
    // waits there, and save_acc writes only after what was queued before it.
    void write_through(BackgroundWrites* w) { writes_ = w; }
    // The text save_acc writes, for a step that writes the account with other files.
    static std::string file_text(const engine::Json& acc);

    // Checks, hashes and writes a new account at once.
    Result register_account(std::string_view name, std::string_view password, std::string_view address);
    // The same in three steps, the middle one off the main loop. A registration that passes
    // its checks holds its name (exists() is true for it) and counts for its address until
    // it is finished; a refusal holds nothing.
    Result start_registration(std::string_view name, std::string_view password, std::string_view address,
                              Registration& out);
    // Hashes the password and writes the account file, synced, touching nothing but `reg`
    // and that file; a failure's `msg` is the console line for it.
    static Result write_registration(const Registration& reg);
    // Lets the name go; the account is made when `written` is ok, else the address gets
    // its registration back.
    Result finish_registration(const Registration& reg, const Result& written);
    Result login(std::string_view name, std::string_view password, std::string_view address);
    // A login's refusal that no password can change (the address blocked, the account
    // banned or locked against it): known before any hash is made. Ok when it may try.
    Result barred(std::string_view name, const std::string& address, const engine::Json& acc);
    // Addresses with a failure or registration counter in memory.
    size_t address_records() const { return ip_fails_.size() + ip_regs_.size(); }

    static engine::Json public_view(const engine::Json& acc);
    static void log_history(engine::Json& acc, engine::Json entry);
    // Warehouse tabs open for the account, given the free tab count.
    static int64_t wh_open(const engine::Json& acc, int64_t free_tabs);

    // 32-byte PBKDF2-HMAC-SHA256; nullopt when the library call fails.
    static std::optional<std::string> pbkdf2(std::string_view password, std::string_view salt, int64_t iterations);
    // What login hashes with: pbkdf2, or a hash made beforehand off the main loop.
    using Hasher = std::function<std::optional<std::string>(std::string_view, std::string_view, int64_t)>;
    Hasher hasher = &Accounts::pbkdf2;
    // 16 bytes from the secure source; nullopt when the source fails.
    static std::optional<std::string> fresh_salt();
    // The iteration count a new account's hash is made with.
    int64_t new_iterations() const;
    // Constant-time comparison.
    static bool same(std::string_view a, std::string_view b);

    bool ip_blocked(const std::string& address);

    static std::string base64_encode(std::string_view bytes);
    static std::optional<std::string> base64_decode(std::string_view text);

private:
    struct IpFails {
        int64_t count = 0;
        int64_t first = 0;
    };

    void ip_failed(const std::string& address);
    // A login's update of the account: behind, on the writer's thread, when there is one.
    void save_acc_soon(const engine::Json& acc) const;
    void prune_addresses(int64_t now);
    int64_t now() const;

    const ServerConfig& cfg_;
    std::string dir_;
    std::map<std::string, IpFails> ip_fails_;
    std::map<std::string, std::vector<int64_t>> ip_regs_;
    std::set<std::string> registering_;  // names of registrations not finished yet
    BackgroundWrites* writes_ = nullptr;
    LoginLocks locks_;
};

}  // namespace tavri
