/*
 * Maintains two maps that mirror each other, name to peers and peer to names, so that drop can
 * find a peer's entries without scanning every name. set and drop must change both together.
 */
#include "server/friend_index.hpp"

#include <algorithm>

#include "engine/core/ascii_text.hpp"

namespace tavri {

void FriendIndex::set(int peer, const std::vector<std::string>& names) {
    // Clearing the old entry first keeps names that left the list from pointing at this peer.
    drop(peer);
    std::vector<std::string> keys;
    for (const std::string& n : names) keys.push_back(engine::ascii_lower(n));
    std::sort(keys.begin(), keys.end());
    // Names differing just in case collapse here, so a peer appears once per name.
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    for (const std::string& k : keys) listers_[k].push_back(peer);
    if (!keys.empty()) names_[peer] = std::move(keys);
}

void FriendIndex::drop(int peer) {
    const auto it = names_.find(peer);
    if (it == names_.end()) return;
    for (const std::string& k : it->second) {
        const auto l = listers_.find(k);
        if (l == listers_.end()) continue;
        std::erase(l->second, peer);
        if (l->second.empty()) listers_.erase(l);
    }
    names_.erase(it);
}

std::vector<int> FriendIndex::listing(std::string_view name) const {
    const auto it = listers_.find(engine::ascii_lower(name));
    if (it == listers_.end()) return {};
    std::vector<int> out = it->second;
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace tavri
