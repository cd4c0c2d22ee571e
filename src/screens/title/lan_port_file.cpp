/*
 * Keeps the last LAN port in a config file under the user directory and checks its range on
 * reading, so a hand-edited 70000 gives the default.
 */
#include "screens/title/lan_port_file.hpp"

#include "engine/core/config_file.hpp"
#include "engine/core/files.hpp"
#include "engine/core/paths.hpp"
#include "net/net.hpp"

namespace tavri {

int LanPortFile::read() {
    engine::ConfigFile cfg;
    if (!cfg.load(engine::user_path(FILE))) return Net::DEFAULT_PORT;
    const int64_t port = cfg.get_int(SECTION, "port", Net::DEFAULT_PORT);
    return port >= 1 && port <= 65535 ? int(port) : Net::DEFAULT_PORT;
}

bool LanPortFile::save(int port) {
    const std::string path = engine::user_path(FILE);
    engine::ConfigFile cfg;
    // Loading first carries the file's other entries over into the saved one.
    cfg.load(path);
    cfg.set_int(SECTION, "port", port);
    engine::make_dirs(engine::user_dir());
    return cfg.save(path);
}

}  // namespace tavri
