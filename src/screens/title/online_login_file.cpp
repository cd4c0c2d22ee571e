/*
 * Loads and stores the last login details in the user folder's config file, putting defaults in
 * place of what is missing.
 */
#include "screens/title/online_login_file.hpp"

#include "engine/core/config_file.hpp"
#include "engine/core/files.hpp"
#include "engine/core/paths.hpp"
#include "net/net.hpp"

namespace tavri {

OnlineLoginFile OnlineLoginFile::read() {
    OnlineLoginFile f;
    engine::ConfigFile cfg;
    if (!cfg.load(engine::user_path(FILE))) return f;
    f.ip = cfg.get_text(SECTION, "ip", f.ip);
    const int64_t port = cfg.get_int(SECTION, "port", Net::DEFAULT_PORT);
    // Checked while still 64 bits wide, before narrowing to int; a stored 0 or 70000 gives the
    // default port.
    f.port = port >= 1 && port <= 65535 ? int(port) : Net::DEFAULT_PORT;
    f.user = cfg.get_text(SECTION, "user", "");
    return f;
}

bool OnlineLoginFile::save() const {
    const std::string path = engine::user_path(FILE);
    engine::ConfigFile cfg;
    // A failed load is ignored: the first save has no file yet.
    cfg.load(path);
    cfg.set_text(SECTION, "ip", ip);
    cfg.set_int(SECTION, "port", port);
    cfg.set_text(SECTION, "user", user);
    engine::make_dirs(engine::user_dir());
    return cfg.save(path);
}

}  // namespace tavri
