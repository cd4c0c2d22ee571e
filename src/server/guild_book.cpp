/*
 * Holds the guilds as one JSON value and keeps a second map from lower-case character name to
 * guild id for lookups. The JSON is what gets saved; the map is derived from it, rebuilt in full
 * after reading or restoring and adjusted by add_member and drop_member. found and erase go
 * through those two, so membership should change through them as well.
 */
#include "server/guild_book.hpp"

#include <algorithm>

#include "engine/core/ascii_text.hpp"

namespace tavri {

using engine::Json;

GuildBook::GuildBook() : data_(Json{{"next", 1}, {"guilds", Json::object()}}) {}

GuildBook GuildBook::from_json(const Json& j) {
    GuildBook book;
    auto g = j.is_object() ? j.find("guilds") : j.end();
    if (g != j.end() && g->is_object()) {
        book.data_["next"] = std::max<int64_t>(engine::json_int(j, "next", 1), 1);
        for (auto it = g->begin(); it != g->end(); ++it) {
            if (!it.value().is_object()) continue;
            Json rec = it.value();
            // The lookup on a missing key yields null, which fails the test too, so a record
            // without members gets an empty object.
            if (!rec["members"].is_object()) rec["members"] = Json::object();
            rec["members"].erase("");
            book.data_["guilds"][it.key()] = std::move(rec);
        }
    }
    book.rebuild_index();
    return book;
}

void GuildBook::rebuild_index() {
    index_.clear();
    for (auto it = guilds().begin(); it != guilds().end(); ++it) {
        const Json& members = engine::json_object(it.value(), "members");
        // A character listed in two guilds ends up with the one visited last.
        for (auto m = members.begin(); m != members.end(); ++m) index_[engine::ascii_lower(m.key())] = it.key();
    }
}

// The replace handler swaps invalid UTF-8 for a substitute character; the default handler would
// throw during a save.
std::string GuildBook::file_text() const { return data_.dump(1, ' ', false, Json::error_handler_t::replace); }

void GuildBook::restore(Json data) {
    data_ = std::move(data);
    rebuild_index();
}

std::string GuildBook::gid_of(std::string_view char_name) const {
    auto it = index_.find(engine::ascii_lower(char_name));
    return it == index_.end() ? std::string() : it->second;
}

// Points into data_, so it stays usable only while that guild and data_ stay in place. Members
// changed through it do not reach index_.
Json* GuildBook::record(const std::string& gid) {
    if (gid.empty()) return nullptr;
    Json& all = data_["guilds"];
    auto g = all.find(gid);
    return g == all.end() ? nullptr : &*g;
}

const Json* GuildBook::record(const std::string& gid) const {
    if (gid.empty()) return nullptr;
    auto g = guilds().find(gid);
    return g == guilds().end() ? nullptr : &*g;
}

std::string GuildBook::member_key(const Json& g, std::string_view name) {
    const std::string want = engine::ascii_lower(engine::trim_blanks(name));
    if (want.empty()) return {};
    const Json& members = engine::json_object(g, "members");
    for (auto m = members.begin(); m != members.end(); ++m)
        if (engine::ascii_lower(m.key()) == want) return m.key();
    return {};
}

std::string GuildBook::rank_of(const Json& g, const std::string& key) {
    return engine::json_str(engine::json_object(g, "members"), key, "");
}

std::vector<std::string> GuildBook::member_names(const Json& g) {
    std::vector<std::string> out;
    const Json& members = engine::json_object(g, "members");
    for (auto m = members.begin(); m != members.end(); ++m) out.push_back(m.key());
    return out;
}

std::vector<std::string> GuildBook::members() const {
    std::vector<std::string> out;
    for (auto g = guilds().begin(); g != guilds().end(); ++g)
        for (std::string& m : member_names(g.value())) out.push_back(std::move(m));
    return out;
}

std::string GuildBook::found(const std::string& name, const std::string& owner, int64_t created) {
    // If next is 3 and guild 3 exists, the new one gets 4 and next becomes 5. Raising next to at
    // least 1 covers a missing or negative value.
    int64_t next = std::max<int64_t>(engine::json_int(data_, "next", 1), 1);
    while (record(std::to_string(next))) ++next;
    const std::string gid = std::to_string(next);
    data_["next"] = next + 1;
    data_["guilds"][gid] = Json{{"id", gid},          {"name", name}, {"owner", owner},
                                {"created", created}, {"motd", ""},   {"members", Json::object()}};
    add_member(gid, owner, "owner");
    return gid;
}

void GuildBook::add_member(const std::string& gid, const std::string& name, const std::string& rank) {
    Json* g = record(gid);
    if (!g) return;
    (*g)["members"][name] = rank;
    index_[engine::ascii_lower(name)] = gid;
}

// The key must be spelled as stored, as member_key returns it: the erase is case-sensitive, the
// index is not. An index entry that names another guild is kept.
void GuildBook::drop_member(const std::string& gid, const std::string& key) {
    if (Json* g = record(gid)) (*g)["members"].erase(key);
    if (auto it = index_.find(engine::ascii_lower(key)); it != index_.end() && it->second == gid) index_.erase(it);
}

void GuildBook::erase(const std::string& gid) {
    // member_names returns a copy, so the members can be erased while the loop runs.
    if (const Json* g = record(gid))
        for (const std::string& m : member_names(*g)) drop_member(gid, m);
    data_["guilds"].erase(gid);
}

}  // namespace tavri
