// server/guilds.json as found on disk at start-up: loaded, every member looked up and
// shown, a few members online running the guild operations on whatever the file holds,
// then every member removed in turn, which writes the store back; what was written must
// load again to the same guilds.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/guild_rights.hpp"
#include "engine/core/ascii_text.hpp"
#include "engine/core/files.hpp"
#include "engine/core/paths.hpp"
#include "server/guilds.hpp"
#include "server/request_table.hpp"
#include "server_fuzz_support.hpp"

namespace {

void same_on_reload(tavri::ServerCore& core, const tavri::Guilds& guilds, const std::string& path) {
    tavri::Guilds reread(core, core);
    if (engine::file_exists(path) && reread.data() != guilds.data()) {
        std::fprintf(stderr, "guilds changed on reload:\n%s\n%s\n", guilds.data().dump().c_str(),
                     reread.data().dump().c_str());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto core = tavri::fuzz::fuzz_core();
    const std::string path = engine::user_path("server/guilds.json");
    engine::write_text(path, std::string(reinterpret_cast<const char*>(data), size));

    tavri::Guilds guilds(*core, *core);
    std::vector<std::string> members;
    const engine::Json& all = engine::json_object(guilds.data(), "guilds");
    for (auto g = all.begin(); g != all.end(); ++g) {
        (void)tavri::GuildRights::level(engine::json_str(g.value(), "owner", ""));
        const engine::Json& m = engine::json_object(g.value(), "members");
        for (auto it = m.begin(); it != m.end(); ++it) members.push_back(it.key());
    }
    for (const std::string& name : members) {
        (void)guilds.guild_of(name);
        (void)guilds.guild_name_of(name);
        (void)guilds.view(name);
    }
    (void)guilds.guild_of("");

    // The first members play: each runs the operations on the next one's name.
    const size_t players = members.size() < 6 ? members.size() : 6;
    for (size_t i = 0; i < players; ++i) {
        const int peer = static_cast<int>(100 + i);
        tavri::PlayerSession s;
        s.account.user = "fuzz";
        s.character.name = members[i];
        s.avatar.in_world = true;
        core->sessions[peer] = std::move(s);
        core->online_chars[engine::ascii_lower(members[i])] = peer;
    }
    tavri::RequestTable table;
    guilds.add_rows(table);
    const char* ops[] = {"info", "motd", "invite", "accept", "rank", "kick", "transfer", "leave", "disband", "decline"};
    for (const char* op : ops) {
        for (size_t i = 0; i < players; ++i) {
            const std::string other = members[(i + 1) % members.size()];
            const engine::Json args{{"op", op}, {"name", other}, {"rank", i % 2 ? "vice" : "leader"},
                                    {"text", "[pesan]\n" + other}};
            const engine::Json r = table.run(static_cast<int>(100 + i), "guild", args);
            // A name past the table's limits is refused before the guild sees it; any
            // other reply shows the guild as it now stands.
            const bool refused = engine::json_str(r, "msg", "") == tavri::RequestTable::kBadArgument;
            if (!r.contains("guild_view") && !refused) std::abort();
        }
        same_on_reload(*core, guilds, path);
    }
    core->sessions.clear();
    core->online_chars.clear();

    for (size_t i = 0; i < members.size() && i < 64; ++i) {
        guilds.remove_char(members[i]);
        same_on_reload(*core, guilds, path);
    }
    engine::remove_file(path);
    return 0;
}
