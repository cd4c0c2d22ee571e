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

void ResumeTokens::issue(const std::string& token, const std::string& user, int64_t now) {
    for (auto it = table_.begin(); it != table_.end();) {
        if (it->second.exp < now || it->second.user == user) it = table_.erase(it);
        else ++it;
    }
    table_[token] = Entry{user, now + kResumeSec};
}

bool ResumeTokens::consume(std::string_view token, std::string_view user, int64_t now) {
    auto it = table_.find(token);
    if (it == table_.end()) return false;
    Entry e = it->second;
    table_.erase(it);
    return e.user == user && e.exp >= now;
}

}  // namespace tavri
