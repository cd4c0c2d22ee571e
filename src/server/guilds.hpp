#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json.hpp"

namespace tavri {

class GuildEvents;
class RequestArgs;
class RequestTable;
class RuleContext;

// The guilds of the dedicated server, kept in server/guilds.json and loaded
// when the server starts, with an in-memory index from character to guild and
// the pending invitations (which do not outlive the process). It answers the
// "guild" requests: founding for platinum, invitations, ranks, kicks, leaving,
// handing over, disbanding and the message of the day. After every change the
// members who are online get their new guild view and roster name, and the
// guild's system lines go to its online members.
class Guilds {
public:
    static constexpr double kInviteLife = 300.0;  // engine seconds

    Guilds(RuleContext& core, GuildEvents& events);

    // The "guild" rows of the request table; each answers {ok, msg, guild_view}.
    void add_rows(RequestTable& table);

    // The character's GuildRecord, or an empty object.
    engine::Json guild_of(std::string_view char_name) const;
    std::string guild_name_of(std::string_view char_name) const;
    // What the character's guild window shows: the price, the limit, its invitation and its guild.
    engine::Json view(std::string_view char_name) const;
    int64_t price() const;
    int64_t max_members() const;
    // A deleted character leaves its guild; an emptied guild goes, an owner is succeeded.
    void remove_char(std::string_view char_name);
    // The same in memory only, for a step that writes the file with others: the place the
    // character held ({id, name, rank}), or null when it was in no guild.
    engine::Json take_place(std::string_view char_name);
    // A restored character takes its old place back while its guild exists and has room
    // (an owner whose guild has another comes back a leader); in memory only.
    bool give_place(std::string_view char_name, const engine::Json& place);
    // The guild file and the text it gets for what is in memory now.
    const std::string& path() const { return path_; }
    std::string file_text() const;
    // What is in memory, to be put back when a step's files could not be written.
    engine::Json snapshot() const { return data_; }
    void restore(engine::Json data);
    // Every member's name, as the guilds list them.
    std::vector<std::string> members() const;
    // The player just entered the world: its guild view goes to it.
    void entered(int peer);

    const engine::Json& data() const { return data_; }

private:
    struct Outcome {
        bool ok;
        std::string msg;
    };
    struct Invite {
        std::string gid;
        std::string from;
        double t = 0;
    };

    // What the player in the world asked, as one operation of the acting character `me`.
    using Operation = Outcome (Guilds::*)(int peer, const std::string& me, const RequestArgs& args);
    engine::Json answer(int peer, Operation op, const RequestArgs& args);
    Outcome info(int peer, const std::string& me, const RequestArgs& args);
    Outcome create(int peer, const std::string& me, const RequestArgs& args);
    Outcome invite(int peer, const std::string& me, const RequestArgs& args);
    Outcome accept(int peer, const std::string& me, const RequestArgs& args);
    Outcome decline(int peer, const std::string& me, const RequestArgs& args);
    Outcome leave(int peer, const std::string& me, const RequestArgs& args);
    Outcome kick(int peer, const std::string& me, const RequestArgs& args);
    Outcome set_rank(int peer, const std::string& me, const RequestArgs& args);
    Outcome transfer(int peer, const std::string& me, const RequestArgs& args);
    Outcome disband(int peer, const std::string& me, const RequestArgs& args);
    Outcome motd(int peer, const std::string& me, const RequestArgs& args);

    std::string gid_of(std::string_view char_name) const;
    engine::Json* record(const std::string& gid);
    const engine::Json* record(const std::string& gid) const;
    // The member's name as stored, matched ignoring case; empty when not a member.
    static std::string member_key(const engine::Json& g, std::string_view name);
    static std::string rank_of(const engine::Json& g, const std::string& key);
    static std::vector<std::string> member_names(const engine::Json& g);
    void add_member(const std::string& gid, const std::string& name, const std::string& rank);
    void drop_member(const std::string& gid, const std::string& key);
    bool invite_valid(const Invite& inv) const;
    void rebuild_index();
    bool write() const;

    // Each named online character takes its guild's name in the roster and gets its view.
    void guild_changed_for(const std::vector<std::string>& names);
    // The current members and `extra`.
    void push_guild(const std::string& gid, const std::vector<std::string>& extra = {});
    // A "guild_sys" line to the guild's online members.
    void guild_system(const std::string& gid, const std::string& text);

    RuleContext& core_;
    GuildEvents& events_;
    std::string path_;
    engine::Json data_;
    std::map<std::string, std::string> index_;   // lower-case character name -> guild id
    std::map<std::string, Invite> invites_;      // lower-case invited character -> invitation
    std::map<std::string, std::string> shown_;   // lower-case character -> guild name in its roster entry
};

}  // namespace tavri
