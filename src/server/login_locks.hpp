#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace tavri {

// Which addresses gave a wrong password for which account. An account lock
// then stops those addresses only, so a stranger who knows the name cannot
// keep its owner out. Memory only: after a restart nothing is known about a
// lock still in force, and it holds for every address until it runs out.
class LoginLocks {
public:
    void failed(const std::string& user, const std::string& address, int64_t now, int64_t lock_until);
    // True when the account's lock (in force until lock_until) stops this address.
    bool stops(const std::string& user, const std::string& address, int64_t lock_until, int64_t now) const;
    // A right password while no lock holds: the account's guessers are forgotten.
    void cleared(const std::string& user);
    // Forgets accounts with no lock in force and no failure within `keep` seconds.
    void prune(int64_t now, int64_t keep);
    size_t size() const { return by_user_.size(); }

private:
    struct Entry {
        std::set<std::string> addresses;
        int64_t last = 0;   // latest failure
        int64_t until = 0;  // latest lock end seen
    };
    std::map<std::string, Entry> by_user_;
};

}  // namespace tavri
