// server/guilds.json as found on disk at start-up: loaded, every member looked up, and
// every member removed in turn, which writes the store back; what was written must
// load again to the same guilds.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/files.hpp"
#include "engine/core/paths.hpp"
#include "server/guilds.hpp"
#include "server_fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto core = tavri::fuzz::fuzz_core();
    const std::string path = engine::user_path("server/guilds.json");
    engine::write_text(path, std::string(reinterpret_cast<const char*>(data), size));

    tavri::Guilds guilds(*core);
    std::vector<std::string> members;
    const engine::Json& all = engine::json_object(guilds.data(), "guilds");
    for (auto g = all.begin(); g != all.end(); ++g) {
        (void)tavri::Guilds::rank_level(engine::json_str(g.value(), "owner", ""));
        const engine::Json& m = engine::json_object(g.value(), "members");
        for (auto it = m.begin(); it != m.end(); ++it) members.push_back(it.key());
    }
    for (const std::string& name : members) {
        (void)guilds.guild_of(name);
        (void)guilds.guild_name_of(name);
    }
    (void)guilds.guild_of("");
    for (size_t i = 0; i < members.size() && i < 64; ++i) {
        guilds.remove_char(members[i]);
        tavri::Guilds reread(*core);
        if (engine::file_exists(path) && reread.data() != guilds.data()) {
            std::fprintf(stderr, "guilds changed on reload:\n%s\n%s\n", guilds.data().dump().c_str(),
                         reread.data().dump().c_str());
            std::abort();
        }
    }
    engine::remove_file(path);
    return 0;
}
