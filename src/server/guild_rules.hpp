#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/json.hpp"
#include "server/guild_book.hpp"
#include "server/guild_rule_events.hpp"

namespace tavri {

class RequestArgs;
class RequestTable;

// The guild operations on the book: founding for platinum, invitations, ranks, kicks,
// leaving, handing over, disbanding and the message of the day, with who may do which
// (GuildRights, shared with the guild window) and the member limit; a deleted character's
// place and its return. Pending invitations live here, in memory only.
class GuildRules {
public:
    using Json = engine::Json;
    static constexpr size_t kNameMin = 3;
    static constexpr size_t kNameMax = 20;
    static constexpr size_t kMotdMax = 160;
    static constexpr double kInviteLife = 300.0;  // engine seconds

    // Trimmed, single spaces, only a-z, A-Z, 0-9 and spaces, 3-20 long; none when it breaks the rule.
    static std::optional<std::string> clean_name(std::string_view raw);
    // Newlines to spaces and square brackets to round ones (chat markup stays out),
    // trimmed, the first 160 characters.
    static std::string clean_motd(std::string_view raw);

    GuildRules(GuildBook& book, GuildRuleEvents& events) : book_(book), ev_(events) {}

    // Runs `rule` for the character of `peer`, or answers why there is none.
    using WithActor = std::function<Json(int peer, const std::function<Json(const GuildActor&)>& rule)>;
    // The "guild" rows of the request table; each answers {ok, msg, guild_view}.
    void add_rows(RequestTable& table, WithActor with_actor);

    // What the character's guild window shows: the price, the limit, its invitation and its guild.
    Json view(std::string_view char_name) const;
    // The place the character held ({id, name, rank}), or null when it was in no guild; an
    // emptied guild goes, an owner is succeeded.
    Json take_place(std::string_view char_name);
    // A restored character takes its old place back while its guild exists and has room
    // (an owner whose guild has another comes back a leader).
    bool give_place(std::string_view char_name, const Json& place);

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

    using Operation = Outcome (GuildRules::*)(const GuildActor& me, const RequestArgs& args);
    Outcome info(const GuildActor& me, const RequestArgs& args);
    Outcome create(const GuildActor& me, const RequestArgs& args);
    Outcome invite(const GuildActor& me, const RequestArgs& args);
    Outcome accept(const GuildActor& me, const RequestArgs& args);
    Outcome decline(const GuildActor& me, const RequestArgs& args);
    Outcome leave(const GuildActor& me, const RequestArgs& args);
    Outcome kick(const GuildActor& me, const RequestArgs& args);
    Outcome set_rank(const GuildActor& me, const RequestArgs& args);
    Outcome transfer(const GuildActor& me, const RequestArgs& args);
    Outcome disband(const GuildActor& me, const RequestArgs& args);
    Outcome motd(const GuildActor& me, const RequestArgs& args);

    bool invite_valid(const Invite& inv) const;
    bool full(const Json& g) const;
    // The guild's system line to its online members.
    void guild_line(const std::string& gid, const std::string& text);
    // The current members and `extra` get their new views.
    void push_guild(const std::string& gid, const std::vector<std::string>& extra = {});

    GuildBook& book_;
    GuildRuleEvents& ev_;
    std::map<std::string, Invite> invites_;  // lower-case invited character -> invitation
};

}  // namespace tavri
