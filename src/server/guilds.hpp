#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json.hpp"

namespace tavri {

class ServerCore;

// The guilds of the dedicated server, kept in server/guilds.json and loaded
// when the server starts, with an in-memory index from character to guild.
// This holds the store and the membership lookups the core needs; founding,
// invitations and ranks are handled by the guild requests.
class Guilds {
public:
    static int rank_level(std::string_view rank);

    explicit Guilds(ServerCore& core);

    // The character's GuildRecord, or an empty object.
    engine::Json guild_of(std::string_view char_name) const;
    std::string guild_name_of(std::string_view char_name) const;
    // A deleted character leaves its guild; an emptied guild goes, an owner is succeeded.
    void remove_char(std::string_view char_name);
    // Every member's name, as the guilds list them.
    std::vector<std::string> members() const;

    const engine::Json& data() const { return data_; }

private:
    void rebuild_index();
    bool write() const;

    [[maybe_unused]] ServerCore& core_;
    std::string path_;
    engine::Json data_;
    std::map<std::string, std::string> index_;  // lower-case character name -> guild id
};

}  // namespace tavri
