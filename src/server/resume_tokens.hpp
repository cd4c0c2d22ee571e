#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tavri {

// Single-use tokens that let a client reconnect without its password. They
// live in memory only, 1800 s each, at most one per account.
class ResumeTokens {
public:
    static constexpr int64_t kResumeSec = 1800;
    static constexpr size_t kBytes = 24;

    // 48 lower-case hex characters from the secure source; nullopt when it fails.
    static std::optional<std::string> draw();
    // Stores a drawn token for `user`, first dropping expired ones and the account's older one.
    void issue(const std::string& token, const std::string& user, int64_t now);
    // Removes the token whatever follows; true when it belonged to `user` and had not expired.
    bool consume(std::string_view token, std::string_view user, int64_t now);

    size_t size() const { return table_.size(); }

private:
    struct Entry {
        std::string user;
        int64_t exp = 0;
    };
    std::map<std::string, Entry, std::less<>> table_;
};

}  // namespace tavri
