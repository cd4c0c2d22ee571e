// The operator's configuration copy over the packaged defaults: any bytes as the copy.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/json.hpp"
#include "server/dedicated_boot.hpp"
#include "server/server_config.hpp"

// A failed parse goes to merged as it comes, so a copy that is not JSON is tried too. No value is
// compared: a run fails only by crashing.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using tavri::ServerConfig;
    engine::Json packaged = engine::Json::object();
    for (const auto& e : ServerConfig::defaults()) packaged[std::string(e.key)] = e.def;
    auto op = engine::parse_json(std::string_view(reinterpret_cast<const char*>(data), size));
    ServerConfig cfg = ServerConfig::merged(packaged, op);
    // Every key goes through all four readers whatever type its default has, so mismatched types
    // are read as well.
    for (const auto& e : ServerConfig::defaults()) {
        (void)cfg.n(e.key);
        (void)cfg.whole(e.key);
        (void)cfg.text(e.key);
        (void)cfg.flag(e.key);
    }
    (void)tavri::DedicatedBoot::player_cap(cfg);
    return 0;
}
