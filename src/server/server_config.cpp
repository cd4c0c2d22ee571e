/*
 * Answers settings from one JSON object, falling back on a built-in table. merged() lays the
 * operator's values over the packaged ones; the table is not copied in but consulted at each
 * lookup. The getters without a default argument fetch one from the table and pass it to the
 * two-argument form.
 */
#include "server/server_config.hpp"

#include <cmath>
#include <limits>

#include "engine/core/files.hpp"

namespace tavri {

using engine::Json;

ServerConfig::ServerConfig() : obj_(Json::object()) {}

// Anything but an object becomes an empty one, so obj_ is an object from the start.
ServerConfig::ServerConfig(Json obj) : obj_(obj.is_object() ? std::move(obj) : Json::object()) {}

ServerConfig ServerConfig::merged(const std::optional<Json>& packaged, const std::optional<Json>& operator_copy) {
    Json out = Json::object();
    // Order decides: the later source wins, key by key. Packaged {"port": 7777, "motd": "hi"}
    // under an operator's {"port": 8000} gives port 8000 and motd "hi". Nested values are replaced
    // whole, and a null replaces too.
    for (const auto* src : {&packaged, &operator_copy}) {
        if (!*src || !(*src)->is_object()) continue;
        for (auto it = (*src)->begin(); it != (*src)->end(); ++it) out[it.key()] = it.value();
    }
    return ServerConfig(std::move(out));
}

ServerConfig ServerConfig::from_files(const std::string& packaged_path, const std::string& operator_path) {
    return merged(engine::load_json_file(packaged_path), engine::load_json_file(operator_path));
}

// Built on the first call and kept until the program ends, so the pointers default_of() hands out
// stay valid.
const std::vector<ServerConfig::Entry>& ServerConfig::defaults() {
    static const std::vector<Entry> table = {
        {"port", 7777},
        {"max_players", 250},
        {"alpha_limit", 0},
        {"server_fps", 60},
        {"server_name", "Server Tavri"},
        {"motd", ""},
        {"status_file", "/var/www/tavri/status.json"},
        {"save_disk_interval", 10},
        {"save_min_interval", 2},
        {"perf_log_interval", 30},
        {"strike_window", 600},
        {"max_strikes", 5},
        {"max_chars_per_account", 5},
        {"char_ops_burst", 5},
        {"char_ops_per_min", 6},
        {"deleted_chars_kept", 10},
        {"max_friends", 100},
        {"allow_register", true},
        {"password_iterations", 20000},
        {"register_per_ip_per_hour", 3},
        {"ip_fail_limit", 20},
        {"ip_block_minutes", 15},
        {"login_fail_lock", 5},
        {"login_lock_minutes", 5},
        {"max_level", 1000000},
        {"level_per_min", 3},
        {"items_per_min", 150},
        {"item_value_per_min", 40000},
        {"gold_per_min", 20000},
        {"sell_ratio", 0.6},
        {"move_tiles_per_sec", 3.0},
        {"move_burst_tiles", 8},
        {"move_gap_tiles", 3},
        {"move_lag_tiles", 10},
        {"speed_strikes", 4},
        {"teleport_cooldown", 2.0},
        {"chat_per_sec", 0.7},
        {"chat_burst", 5},
        {"chat_max_len", 160},
        {"node_hit_min_interval", 0.3},
        {"loot_ops_per_sec", 5},
        {"loot_value_per_min", 60000},
        {"pvp_min_interval", 0.45},
        {"guild_price", 1000},
        {"guild_max_members", 200},
    };
    return table;
}

const Json* ServerConfig::default_of(std::string_view key) {
    for (const auto& e : defaults())
        if (e.key == key) return &e.def;
    return nullptr;
}

double ServerConfig::n(std::string_view key, double def) const {
    return engine::json_num(obj_, key, def);
}

double ServerConfig::n(std::string_view key) const {
    const Json* d = default_of(key);
    // A table default counts only if its type fits: n("motd") falls back to 0.0, as does a key the
    // table lacks. text() and flag() follow the same rule with "" and false.
    return n(key, d && d->is_number() ? d->get<double>() : 0.0);
}

// Drops the fraction toward zero, so an unset "sell_ratio" of 0.6 reads as 0. Values pass through
// a double, which is exact for whole numbers only up to 2^53.
int64_t ServerConfig::whole(std::string_view key) const {
    double v = n(key);
    if (!std::isfinite(v)) return 0;
    // Casting a double outside the int64_t range is undefined; 9.2e18 lies just below 2^63, so
    // whatever reaches the cast fits.
    if (v >= 9.2e18) return std::numeric_limits<int64_t>::max();
    if (v <= -9.2e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(v);
}

std::string ServerConfig::text(std::string_view key, std::string_view def) const {
    return engine::json_str(obj_, key, def);
}

std::string ServerConfig::text(std::string_view key) const {
    const Json* d = default_of(key);
    return text(key, d && d->is_string() ? d->get<std::string>() : std::string());
}

bool ServerConfig::flag(std::string_view key, bool def) const {
    return engine::json_bool(obj_, key, def);
}

bool ServerConfig::flag(std::string_view key) const {
    const Json* d = default_of(key);
    return flag(key, d && d->is_boolean() ? d->get<bool>() : false);
}

}  // namespace tavri
