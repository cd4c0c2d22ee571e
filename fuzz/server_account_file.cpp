// An account file as found on disk (hand-edited by an operator, or damaged): login,
// registration over it, its public view, tabs and character list.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/files.hpp"
#include "engine/core/json.hpp"
#include "server_fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto core = tavri::fuzz::fuzz_core();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string path = core->acc.path_of("fuzzacct");
    engine::write_text(path, text);

    // A huge stored iteration count is the operator's choice; it only makes a run slow.
    auto parsed = engine::parse_json(text);
    const bool cheap = !parsed || !parsed->is_object() || engine::json_int(*parsed, "iter", 1) <= 64;
    if (cheap) {
        (void)core->acc.login("fuzzacct", "geheim123", "1.2.3.4");
        engine::Json req{{"v", 1}, {"user", "fuzzacct"}, {"pass", "x"}};
        (void)core->handle_auth(2, req);
        core->on_left(2);
    }
    (void)core->acc.register_account("fuzzacct", "geheim123", "1.2.3.4");
    engine::Json acc = core->acc.load_acc("fuzzacct");
    (void)tavri::Accounts::public_view(acc);
    (void)tavri::Accounts::wh_open(acc, 3);
    (void)core->char_list("fuzzacct");
    engine::remove_file(path);
    return 0;
}
