#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json.hpp"

namespace tavri {

// The guilds as server/guilds.json keeps them ({"next", "guilds": {id: record}}), with an
// index from character to guild. Reading keeps only records, since the file is outside
// input: a member list of another shape is an empty one, and a nameless member is nobody.
class GuildBook {
public:
    using Json = engine::Json;

    GuildBook();
    static GuildBook from_json(const Json& j);
    // The whole book as the file holds it.
    std::string file_text() const;
    const Json& data() const { return data_; }
    void restore(Json data);

    const Json& guilds() const { return engine::json_object(data_, "guilds"); }
    // The guild id of the character (any case); empty when it is in none.
    std::string gid_of(std::string_view char_name) const;
    Json* record(const std::string& gid);
    const Json* record(const std::string& gid) const;
    // The member's name as stored, matched ignoring case; empty when not a member.
    static std::string member_key(const Json& g, std::string_view name);
    static std::string rank_of(const Json& g, const std::string& key);
    static std::vector<std::string> member_names(const Json& g);
    static size_t member_count(const Json& g) { return engine::json_object(g, "members").size(); }
    // Every member's name, as the guilds list them.
    std::vector<std::string> members() const;

    // A new guild under the next free number (one taken in the file is passed over, never
    // reused), its founder the owner; its id.
    std::string found(const std::string& name, const std::string& owner, int64_t created);
    void add_member(const std::string& gid, const std::string& name, const std::string& rank);
    void drop_member(const std::string& gid, const std::string& key);
    // The guild and its members' places.
    void erase(const std::string& gid);

private:
    void rebuild_index();

    Json data_;
    std::map<std::string, std::string> index_;  // lower-case character name -> guild id
};

}  // namespace tavri
