// A client's save proposal as the server receives it: checked against the last accepted
// save, merged, kept and written; the same input also stands as the last accepted save.
// An input whose first byte has bit 2 set is read as MessagePack, as the wire carries it
// (with reals JSON text cannot hold).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/items.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/json.hpp"
#include "server_fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static engine::FakeClock clock;
    static auto core = [] {
        engine::set_clock(&clock);
        tavri::Items::instance().load();
        auto c = tavri::fuzz::fuzz_core();
        engine::Json login{{"v", 1}, {"op", "register"}, {"user", "fuzzsave"}, {"pass", "geheim123"}};
        (void)c->handle_auth(2, login);
        (void)c->char_create(2, "Fuzz Saver", engine::Json::object());
        return c;
    }();
    if (core->play(2, "Fuzz Saver").contains("err")) return 0;
    std::optional<engine::Json> parsed;
    if (size > 0 && (data[0] & 2)) {
        engine::Json j = engine::Json::from_msgpack(data + 1, data + size, true, false);
        if (!j.is_discarded()) parsed = std::move(j);
    } else {
        parsed = engine::parse_json(std::string_view(reinterpret_cast<const char*>(data), size));
    }
    if (!parsed) return 0;
    clock.advance(61);
    const bool final = size > 0 && (data[0] & 1);
    (void)core->save(2, *parsed, final, core->session(2).saves.rev);
    // The proposal as the base of the next check, as a damaged record on disk would be.
    if (parsed->is_object()) {
        core->session(2).character.save = *parsed;
        clock.advance(61);
        (void)core->save(2, engine::Json{{"level", 2}, {"gold", 10}}, true, core->session(2).saves.rev);
    }
    return 0;
}
