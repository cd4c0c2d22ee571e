#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json.hpp"
#include "server/guild_book.hpp"
#include "server/guild_rules.hpp"

namespace tavri {

class GuildEvents;
class RequestTable;
class RuleContext;

// The guilds of the dedicated server: the book kept in server/guilds.json and loaded
// when the server starts, the "guild" requests of players who have chosen a character
// (GuildRules decides them), and what follows a change: the file written, the members
// who are online given their new guild view and roster name, and the guild's system
// lines sent to its online members.
class Guilds : private GuildRuleEvents {
public:
    Guilds(RuleContext& core, GuildEvents& events);

    // The "guild" rows of the request table; each answers {ok, msg, guild_view}.
    void add_rows(RequestTable& table);

    // The character's GuildRecord, or an empty object.
    engine::Json guild_of(std::string_view char_name) const;
    std::string guild_name_of(std::string_view char_name) const;
    engine::Json view(std::string_view char_name) const { return rules_.view(char_name); }
    int64_t price() const override;
    int64_t max_members() const override;
    // A deleted character leaves its guild; an emptied guild goes, an owner is succeeded.
    void remove_char(std::string_view char_name);
    // The same in memory only, for a step that writes the file with others (GuildRules).
    engine::Json take_place(std::string_view char_name) { return rules_.take_place(char_name); }
    bool give_place(std::string_view char_name, const engine::Json& place) {
        return rules_.give_place(char_name, place);
    }
    // The guild file and the text it gets for what is in memory now.
    const std::string& path() const { return path_; }
    std::string file_text() const { return book_.file_text(); }
    // What is in memory, to be put back when a step's files could not be written.
    engine::Json snapshot() const { return book_.data(); }
    void restore(engine::Json data) { book_.restore(std::move(data)); }
    // Every member's name, as the guilds list them.
    std::vector<std::string> members() const { return book_.members(); }
    // The player just entered the world: its guild view goes to it.
    void entered(int peer);
    // Writes the book again when its last write failed; false while it still cannot.
    bool write_if_unwritten();

    const engine::Json& data() const { return book_.data(); }

private:
    int64_t now() const override;
    double clock() const override;
    bool online(std::string_view name) const override;
    std::string online_name(std::string_view name) const override;
    engine::Json payer(const std::string& user) override;
    bool commit_founding(const engine::Json& account) override;
    void book_changed() override;
    void invited(const std::string& who, const std::string& guild_name, const std::string& from) override;
    void guild_line(const std::vector<std::string>& members, const std::string& text) override;
    void guild_changed_for(const std::vector<std::string>& names) override;

    RuleContext& core_;
    GuildEvents& events_;
    std::string path_;
    GuildBook book_;
    GuildRules rules_{book_, *this};
    std::map<std::string, std::string> shown_;  // lower-case character -> guild name in its roster entry
    bool unwritten_ = false;  // the last write failed; the book lives on in memory
};

}  // namespace tavri
