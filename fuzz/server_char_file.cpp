// A character file as found on disk: ranking it on every board, choosing it, listing
// it, flushing over it, updating its look and deleting it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/files.hpp"
#include "engine/core/json.hpp"
#include "server_fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto core = [] {
        auto c = tavri::fuzz::fuzz_core();
        c->acc.register_account("fuzzchar", "geheim123", "1.2.3.4");
        engine::Json a = c->acc.load_acc("fuzzchar");
        a["chars"] = engine::Json::array({"Fuzz Hero"});
        c->acc.save_acc(a);
        return c;
    }();
    const std::string path = core->char_path("Fuzz Hero");
    engine::write_text(path, std::string(reinterpret_cast<const char*>(data), size));

    // A fresh board each time: the core's own keeps its rows for a minute.
    for (const char* board : {"level", "pvp", "gather"})
        for (const char* kind : {"all", "fish"}) (void)tavri::Rankings(*core).query(board, kind, "fuzz hero");

    engine::Json req{{"v", 1}, {"user", "fuzzchar"}, {"pass", "geheim123"}};
    (void)core->handle_auth(2, req);
    (void)core->char_list("fuzzchar");
    engine::Json r = core->play(2, "Fuzz Hero");
    if (!r.contains("err")) {
        (void)core->public_info(2);
        (void)core->apply_info(2, engine::Json{{"pvp", true}, {"hair", 3}});
        core->session(2).disk.dirty = true;
        (void)core->flush_save(core->session(2));
    }
    core->on_left(2);
    engine::remove_file(path);
    return 0;
}
