// The client's account.json (platinum, premium time, skins, warehouse tabs and the
// spending history) as found on disk: every reader, then a purchase of each kind, which
// writes the file back; what was written must load again to the same account.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/premium.hpp"
#include "engine/core/files.hpp"
#include "engine/core/paths.hpp"
#include "fuzz_input.hpp"

using tavri::Premium;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = engine::user_path("account.json");
    engine::make_dirs(engine::user_dir());
    engine::write_text(path, std::string(reinterpret_cast<const char*>(data), size));
    Premium::set_offline();  // the next reader loads the file

    (void)Premium::platinum();
    (void)Premium::premium_until();
    (void)Premium::is_active();
    (void)Premium::remaining_text();
    (void)Premium::expiry_text();
    for (const char* kind : {"xp", "gold", "drop", "gather"}) (void)Premium::mult(kind);
    (void)Premium::wh_open_tabs();
    (void)Premium::has_skin("");
    (void)Premium::has_skin("kulit_emas");

    (void)Premium::buy_wh_tab();
    for (const auto& p : Premium::packages())
        if (p.is_object()) (void)Premium::buy_package(engine::json_str(p, "id", ""));
    Premium::add_skin("kulit_emas");
    (void)Premium::spend_platinum(1, "fuzz");
    Premium::save();

    const engine::Json written = Premium::account();
    Premium::set_offline();
    if (engine::file_exists(path) && Premium::account() != written) {
        std::fprintf(stderr, "account changed on reload:\n%s\n%s\n", written.dump().c_str(),
                     Premium::account().dump().c_str());
        std::abort();
    }
    engine::remove_file(path);
    return 0;
}
