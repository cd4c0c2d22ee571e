#include "server/resume_tokens.hpp"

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

void ResumeTokens::issue(const std::string& token, const std::string& user, int64_t now, bool after_resume) {
    for (auto it = table_.begin(); it != table_.end();) {
        const Entry& e = it->second;
        if (e.exp < now || (e.user == user && !(after_resume && e.used))) it = table_.erase(it);
        else ++it;
    }
    table_[token] = Entry{user, now + kResumeSec};
}

bool ResumeTokens::use(std::string_view token, std::string_view user, int64_t now) {
    auto it = table_.find(token);
    if (it == table_.end()) return false;
    if (it->second.user != user || it->second.exp < now) {
        table_.erase(it);
        return false;
    }
    it->second.used = true;
    return true;
}

void ResumeTokens::confirm(std::string_view user) {
    std::erase_if(table_, [user](const auto& kv) { return kv.second.user == user && kv.second.used; });
}

}  // namespace tavri
