#include "server/claimed_quests.hpp"

#include "core/quests.hpp"
#include "server/server_core.hpp"

namespace tavri {

using engine::Json;

std::set<std::string> ClaimedQuests::read(const Json& rec) {
    std::set<std::string> out;
    for (const Json& id : engine::json_array(rec, KEY))
        if (id.is_string()) out.insert(id.get<std::string>());
    return out;
}

bool ClaimedQuests::record(ServerCore& core, PlayerSession& s, const std::string& id) {
    if (!engine::json_bool(Quests::quest(id), "repeatable", false)) {
        Json rec = core.load_char(s.char_name);
        if (rec.empty()) return false;
        std::set<std::string> ids = read(rec);
        ids.insert(id);
        rec[KEY] = Json(ids);
        if (!core.save_char(rec)) return false;
    }
    s.q_claimed.insert(id);
    return true;
}

}  // namespace tavri
