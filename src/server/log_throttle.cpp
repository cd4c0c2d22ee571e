/*
 * Holds one map entry per key with a running interval: pass opens it and counts repeats, take_due
 * closes it.
 */
#include "server/log_throttle.hpp"

namespace tavri {

bool LogThrottle::pass(const std::string& key, double now) {
    auto [it, fresh] = entries_.try_emplace(key);
    if (fresh) {
        it->second.since = now;
        return true;
    }
    // The age is not looked at here, so a key stays held back until take_due erases its entry.
    ++it->second.held;
    return false;
}

std::vector<std::pair<std::string, int64_t>> LogThrottle::take_due(double now) {
    std::vector<std::pair<std::string, int64_t>> due;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (now - it->second.since < interval_) {
            ++it;
            continue;
        }
        if (it->second.held > 0) due.emplace_back(it->first, it->second.held);
        it = entries_.erase(it);
    }
    return due;
}

}  // namespace tavri
