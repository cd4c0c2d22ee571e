/*
 * Turns the configuration files into a running listener and a result for the caller. run first
 * settles the configuration, then applies the command-line port and starts the server through the
 * callback, and reads the player cap only after that succeeds. Migrated values go into both the
 * returned configuration and the operator's file, whereas the port override stays in memory.
 */
#include "server/dedicated_boot.hpp"

#include <algorithm>

#include "engine/core/files.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"

namespace tavri {

using engine::Json;

DedicatedBoot::DedicatedBoot(std::string server_dir, std::string packaged_path)
    : server_dir_(std::move(server_dir)), packaged_path_(std::move(packaged_path)) {}

std::string DedicatedBoot::operator_path() const { return server_dir_ + "/server_config.json"; }

void DedicatedBoot::write_back(const std::string& key, const Json& value) const {
    // Only an operator copy that is itself an object is rewritten; otherwise the
    // migration stays in memory and the operator's file is left as it is.
    auto copy = engine::load_json_file(operator_path());
    if (!copy || !copy->is_object()) return;
    (*copy)[key] = value;
    engine::write_atomic(operator_path(), engine::dump_sorted(*copy, 1) + "\n", engine::kModeOwnerOnly);
}

ServerConfig DedicatedBoot::prepare_config() const {
    engine::make_private_dir(server_dir_);
    // An existing operator file is not copied over, so edits survive a restart.
    if (!engine::file_exists(operator_path())) engine::copy_file(packaged_path_, operator_path());

    ServerConfig cfg = ServerConfig::from_files(packaged_path_, operator_path());
    // The merged value decides, so a 32 from either file becomes 250, and 32 typed in again is
    // migrated at the next start; 40 stays 40.
    if (cfg.n("max_players") == 32) {
        cfg.data()["max_players"] = 250;
        write_back("max_players", 250);
    }
    if (cfg.n("max_level") <= 200) {
        cfg.data()["max_level"] = 1000000;
        write_back("max_level", 1000000);
    }
    return cfg;
}

int DedicatedBoot::player_cap(const ServerConfig& cfg) {
    int64_t cap = cfg.whole("max_players");
    int64_t alpha = cfg.whole("alpha_limit");
    if (alpha > 0) cap = std::min(cap, alpha);
    // Clamping happens before the narrowing cast. With max_players 250 and alpha_limit 100 the cap
    // is 100; with alpha_limit 0 it stays 250, and a negative max_players gives 0.
    return static_cast<int>(std::clamp<int64_t>(cap, 0, 1 << 30));
}

DedicatedBoot::Outcome DedicatedBoot::run(const CommandLine& cl, const StartServer& start_server) const {
    Outcome out;
    out.config = prepare_config();
    if (cl.port) out.config.data()["port"] = *cl.port;
    out.server_fps = static_cast<int>(std::clamp<int64_t>(out.config.whole("server_fps"), 1, 1000));

    engine::log_print("==== SERVER KHUSUS Tavri ====");
    engine::log_print("Folder data server : " + engine::absolute_path(server_dir_));

    const int64_t port = out.config.whole("port");
    // Starts as the configured port because the callback may overwrite it, as with port 0.
    int listening = static_cast<int>(port);
    int code = start_server(out.config, listening);
    if (code != 0) {
        engine::log_error(engine::format("Server gagal jalan (kode %d). Port %d mungkin dipakai program lain.",
                                         {int64_t(code), port}));
        out.exit_status = 1;
        return out;
    }
    out.started = true;
    out.player_cap = player_cap(out.config);
    out.port = listening;
    engine::log_print(engine::format(
        "Server jalan di port UDP %d (maks %d pemain online). Tekan Ctrl+C untuk berhenti.",
        {int64_t{listening}, int64_t(out.player_cap)}));
    return out;
}

}  // namespace tavri
