#include "server/guilds.hpp"

#include "engine/core/ascii_text.hpp"
#include "engine/core/files.hpp"
#include "engine/core/log.hpp"
#include "engine/core/paths.hpp"

namespace tavri {

using engine::Json;

int Guilds::rank_level(std::string_view rank) {
    static const char* ranks[] = {"owner", "leader", "vice", "member"};
    for (int i = 0; i < 4; ++i)
        if (rank == ranks[i]) return i;
    return 99;
}

Guilds::Guilds(ServerCore& core) : core_(core), path_(engine::user_path("server/guilds.json")) {
    data_ = Json{{"next", 1}, {"guilds", Json::object()}};
    if (auto j = engine::load_json_file(path_); j && j->is_object()) {
        auto g = j->find("guilds");
        if (g != j->end() && g->is_object()) {
            data_["next"] = engine::json_int(*j, "next", 1);
            data_["guilds"] = *g;
        }
    }
    rebuild_index();
}

void Guilds::rebuild_index() {
    index_.clear();
    const Json& guilds = engine::json_object(data_, "guilds");
    for (auto it = guilds.begin(); it != guilds.end(); ++it) {
        const Json& members = engine::json_object(it.value(), "members");
        for (auto m = members.begin(); m != members.end(); ++m) index_[engine::ascii_lower(m.key())] = it.key();
    }
}

Json Guilds::guild_of(std::string_view char_name) const {
    auto it = index_.find(engine::ascii_lower(char_name));
    if (it == index_.end()) return Json::object();
    const Json& guilds = engine::json_object(data_, "guilds");
    auto g = guilds.find(it->second);
    if (g == guilds.end() || !g->is_object()) return Json::object();
    return *g;
}

std::vector<std::string> Guilds::members() const {
    std::vector<std::string> out;
    const Json& guilds = engine::json_object(data_, "guilds");
    for (auto g = guilds.begin(); g != guilds.end(); ++g) {
        const Json& m = engine::json_object(g.value(), "members");
        for (auto it = m.begin(); it != m.end(); ++it) out.push_back(it.key());
    }
    return out;
}

std::string Guilds::guild_name_of(std::string_view char_name) const {
    return engine::json_str(guild_of(char_name), "name", "");
}

void Guilds::remove_char(std::string_view char_name) {
    auto it = index_.find(engine::ascii_lower(char_name));
    if (it == index_.end()) return;
    const std::string gid = it->second;
    index_.erase(it);
    Json& guilds = data_["guilds"];
    auto g = guilds.find(gid);
    if (g == guilds.end() || !g->is_object()) return;
    Json& members = (*g)["members"];
    if (!members.is_object()) members = Json::object();
    std::string was_rank;
    for (auto m = members.begin(); m != members.end(); ++m) {
        if (engine::ascii_lower(m.key()) == engine::ascii_lower(char_name)) {
            was_rank = m.value().is_string() ? m.value().get<std::string>() : std::string();
            members.erase(m.key());
            break;
        }
    }
    if (members.empty()) {
        guilds.erase(gid);
    } else if (was_rank == "owner") {
        // The first member of the best remaining rank, in member order, takes over.
        std::string heir;
        int best = 100;
        for (auto m = members.begin(); m != members.end(); ++m) {
            int lv = rank_level(m.value().is_string() ? m.value().get<std::string>() : "");
            if (lv < best) {
                best = lv;
                heir = m.key();
            }
        }
        members[heir] = "owner";
        (*g)["owner"] = heir;
    }
    write();
}

bool Guilds::write() const {
    if (!engine::write_atomic(path_, data_.dump(1, ' ', false, Json::error_handler_t::replace),
                             engine::kModeOwnerOnly)) {
        engine::log_error("Gagal menulis " + path_);
        return false;
    }
    return true;
}

}  // namespace tavri
