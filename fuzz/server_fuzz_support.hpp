#pragma once
// Shared set-up of the server-side fuzz targets: a private user folder and a
// server core whose transport goes nowhere.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/core/json.hpp"
#include "server/server_config.hpp"
#include "server/server_core.hpp"
#include "server/server_link.hpp"

namespace tavri::fuzz {

struct NullLink : ServerLink {
    bool send(int, std::string_view, const engine::Json&) override { return true; }
    void kick(int, std::string_view) override {}
    void replace_session(int, std::string_view) override {}
    std::string peer_ip(int peer) const override { return "10.0.0." + std::to_string(peer); }
};

inline void private_user_dir() {
    if (std::getenv("TAVRI_USER_DIR")) return;
    std::string tmpl = (std::filesystem::temp_directory_path() / "tavri-fuzz-XXXXXX").string();
    if (char* made = mkdtemp(tmpl.data())) setenv("TAVRI_USER_DIR", made, 1);
}

// Defaults with a cheap hash, so each input costs little.
inline engine::Json fuzz_config() {
    engine::Json cfg = engine::Json::object();
    for (const auto& e : ServerConfig::defaults()) cfg[std::string(e.key)] = e.def;
    cfg["password_iterations"] = 1;
    cfg["status_file"] = "";
    cfg["register_per_ip_per_hour"] = 1000000;
    cfg["ip_fail_limit"] = 1000000000;
    cfg["char_ops_burst"] = 1000000000;
    return cfg;
}

inline std::unique_ptr<ServerCore> fuzz_core() {
    private_user_dir();
    return std::make_unique<ServerCore>(std::make_unique<NullLink>(), fuzz_config());
}

}  // namespace tavri::fuzz
