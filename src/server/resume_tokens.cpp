/*
 * Holds resume tokens in table_, with expiry_ ordering them by time and by_user_ grouping them by
 * account. Both indexes point at the key strings inside table_, which stay put because map nodes
 * do not move, so removals go through erase() to keep all three in step. A token from draw() is
 * stored by issue(), marked by use() and dropped by confirm().
 */
#include "server/resume_tokens.hpp"

#include <algorithm>

#include "server/secure_random.hpp"

namespace tavri {

std::optional<std::string> ResumeTokens::draw() {
    unsigned char raw[kBytes];
    if (!SecureRandom::fill(raw, sizeof raw)) return std::nullopt;
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(kBytes * 2);
    for (unsigned char b : raw) {
        out.push_back(hex[b >> 4]);
        out.push_back(hex[b & 15]);
    }
    return out;
}

// table_ goes last: the other two indexes are found through the entry and point at its key.
void ResumeTokens::erase(Table::iterator it) {
    const auto user = by_user_.find(it->second.user);
    if (user != by_user_.end()) {
        std::erase(user->second, &it->first);
        if (user->second.empty()) by_user_.erase(user);
    }
    expiry_.erase(it->second.expiry);
    table_.erase(it);
}

// A token still counts in the second it runs out, here as in use(): issued at 1000, it works at
// 2800 and is refused at 2801.
void ResumeTokens::issue(const std::string& token, const std::string& user, int64_t now, bool after_resume) {
    while (!expiry_.empty() && expiry_.begin()->first < now) erase(table_.find(*expiry_.begin()->second));
    if (const auto own = by_user_.find(user); own != by_user_.end()) {
        std::vector<const std::string*> tokens = own->second;
        for (const std::string* t : tokens) {
            const auto it = table_.find(*t);
            if (!(after_resume && it->second.used)) erase(it);
        }
    }
    auto it = table_.find(token);
    if (it != table_.end()) erase(it);
    it = table_.emplace(token, Entry{user, now + kResumeSec, false, {}}).first;
    it->second.expiry = expiry_.emplace(it->second.exp, &it->first);
    by_user_[user].push_back(&it->first);
}

bool ResumeTokens::use(std::string_view token, std::string_view user, int64_t now) {
    auto it = table_.find(token);
    if (it == table_.end()) return false;
    if (it->second.user != user || it->second.exp < now) {
        erase(it);
        return false;
    }
    it->second.used = true;
    return true;
}

void ResumeTokens::confirm(std::string_view user) {
    const auto own = by_user_.find(user);
    if (own == by_user_.end()) return;
    // Copied because erase() shrinks the user's list and removes it once empty.
    std::vector<const std::string*> tokens = own->second;
    for (const std::string* t : tokens)
        if (const auto it = table_.find(*t); it->second.used) erase(it);
}

}  // namespace tavri
