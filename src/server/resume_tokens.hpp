#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavri {

// Single-use tokens that let a client reconnect without its password. They
// live in memory only, 1800 s each, one per account; a token a resume used stays usable
// until the client shows it got the answer with the next one, so a lost answer can be
// tried again.
class ResumeTokens {
public:
    static constexpr int64_t kResumeSec = 1800;
    static constexpr size_t kBytes = 24;

    // 48 lower-case hex characters from the secure source; nullopt when it fails.
    static std::optional<std::string> draw();
    // Stores a drawn token for `user`, first dropping expired ones and the account's older
    // ones; `after_resume` keeps those a resume used that have not been answered yet.
    void issue(const std::string& token, const std::string& user, int64_t now, bool after_resume = false);
    // True when the token belongs to `user` and has not expired; it is then used and goes
    // with confirm(). A token offered for another account, or expired, is removed at once.
    bool use(std::string_view token, std::string_view user, int64_t now);
    // The client holds the account's newest token: the ones used before it go.
    void confirm(std::string_view user);

    size_t size() const { return table_.size(); }

private:
    // By the time they run out; each names its token, the key of its entry in table_.
    using Expiry = std::multimap<int64_t, const std::string*>;
    struct Entry {
        std::string user;
        int64_t exp = 0;
        bool used = false;
        Expiry::iterator expiry;
    };
    using Table = std::map<std::string, Entry, std::less<>>;
    void erase(Table::iterator it);

    // Thousands of accounts log in within seconds of each other: issuing and confirming
    // find the expired and the account's own tokens without a walk over everyone's.
    Table table_;
    Expiry expiry_;
    std::map<std::string, std::vector<const std::string*>, std::less<>> by_user_;
};

}  // namespace tavri
