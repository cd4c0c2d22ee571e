#pragma once
// What the guild rules need around them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json.hpp"

namespace tavri {

// The character a guild operation is for, and the account that pays for a founding.
struct GuildActor {
    std::string name;
    std::string user;
};

// The clocks and the two settings the guild rules read, who is online, the paying account
// and where a changed book, a founding, an invitation, a guild's system line and changed
// guild views go. The guilds provide it over the server; a test can record instead.
class GuildRuleEvents {
public:
    virtual ~GuildRuleEvents() = default;
    virtual int64_t now() const = 0;    // unix seconds: a guild's founding date
    virtual double clock() const = 0;   // engine seconds: an invitation's age
    virtual int64_t price() const = 0;  // platinum a founding costs
    virtual int64_t max_members() const = 0;
    virtual bool online(std::string_view name) const = 0;
    // The online character of that name (any case) as written; empty when none plays it.
    virtual std::string online_name(std::string_view name) const = 0;
    // The account of `user` as its file holds it now; empty when there is none.
    virtual engine::Json payer(const std::string& user) = 0;
    // The charged account and the book with the new guild, written as one step; false
    // when it could not be: nothing changed on disk.
    virtual bool commit_founding(const engine::Json& account) = 0;
    virtual void book_changed() = 0;
    virtual void invited(const std::string& who, const std::string& guild_name, const std::string& from) = 0;
    // A system line of the guild to those of `members` who are online.
    virtual void guild_line(const std::vector<std::string>& members, const std::string& text) = 0;
    // Their guild changed: each online one gets its view and roster name.
    virtual void guild_changed_for(const std::vector<std::string>& names) = 0;
};

}  // namespace tavri
