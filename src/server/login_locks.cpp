/*
 * Keeps, per account, the addresses that failed and the latest lock end, which stops consults
 * while a lock is in force.
 */
#include "server/login_locks.hpp"

#include <algorithm>

namespace tavri {

void LoginLocks::failed(const std::string& user, const std::string& address, int64_t now, int64_t lock_until) {
    Entry& e = by_user_[user];
    e.addresses.insert(address);
    e.last = now;
    // A failure reported with an earlier lock end cannot shorten the one already known.
    e.until = std::max(e.until, lock_until);
}

bool LoginLocks::stops(const std::string& user, const std::string& address, int64_t lock_until, int64_t now) const {
    if (lock_until <= now) return false;
    auto it = by_user_.find(user);
    if (it == by_user_.end()) return true;  // locked before this process started
    return it->second.addresses.count(address) > 0;
}

void LoginLocks::cleared(const std::string& user) { by_user_.erase(user); }

void LoginLocks::prune(int64_t now, int64_t keep) {
    // Dropping an entry under a running lock would make stops answer true for all addresses.
    std::erase_if(by_user_, [&](const auto& kv) { return kv.second.until <= now && now - kv.second.last > keep; });
}

}  // namespace tavri
