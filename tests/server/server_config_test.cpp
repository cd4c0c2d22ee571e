/*
 * Checks how server settings are read: typed readers that fall back to a table of defaults, the
 * merging of an operator's copy over the packaged file, and the agreement between that file and
 * the table. No server is started; the settings are built straight from JSON values.
 */
#include <gtest/gtest.h>

#include "engine/core/json.hpp"
#include "engine/core/paths.hpp"
#include "server/server_config.hpp"

namespace tavri {
namespace {

using engine::Json;

TEST(ServerConfigTest, ReadersFallBackToTheTableDefault) {
    ServerConfig cfg(Json{{"max_players", 99.9},
                          {"ip_fail_limit", -3.7},
                          {"login_fail_lock", "five"},
                          {"allow_register", 1},
                          {"motd", 7},
                          {"max_level", 1e300}});
    // Fractions are cut towards zero, so 99.9 gives 99 and -3.7 gives -3, not -4.
    EXPECT_EQ(cfg.whole("max_players"), 99);
    EXPECT_EQ(cfg.whole("ip_fail_limit"), -3);
    EXPECT_EQ(cfg.whole("login_fail_lock"), 5) << "a wrong type reads as absent";
    EXPECT_EQ(cfg.whole("password_iterations"), 20000);
    EXPECT_EQ(cfg.n("sell_ratio"), 0.6);
    // A key missing from the table takes the caller's own fallback.
    EXPECT_EQ(cfg.n("no_such_key", 4.5), 4.5);
    EXPECT_TRUE(cfg.flag("allow_register")) << "only a real boolean counts";
    EXPECT_EQ(cfg.text("motd"), "");
    EXPECT_EQ(cfg.text("server_name"), "Server Tavri");
    EXPECT_EQ(cfg.text("status_file"), "/var/www/tavri/status.json");
    // Far beyond 64 bits, so the reader limits the value; a plain cast would be undefined.
    EXPECT_EQ(cfg.whole("max_level"), INT64_MAX);
}

TEST(ServerConfigTest, NonObjectOperatorCopyAddsNothing) {
    const Json packaged{{"port", 7777}, {"motd", "hai"}};
    EXPECT_EQ(ServerConfig::merged(packaged, Json::array({1})).data(), packaged);
    EXPECT_EQ(ServerConfig::merged(packaged, std::nullopt).data(), packaged);
    EXPECT_EQ(ServerConfig::merged(std::nullopt, Json{{"port", 1}}).data(), (Json{{"port", 1}}));
    // The operator's value wins for a shared key, and keys found on one side only are kept.
    Json merged = ServerConfig::merged(packaged, Json{{"motd", "baru"}, {"extra", true}}).data();
    EXPECT_EQ(merged, (Json{{"port", 7777}, {"motd", "baru"}, {"extra", true}}));
}

TEST(ServerConfigTest, ShippedFileHoldsTheTableDefaults) {
    auto shipped = engine::load_json_file(engine::data_path("data/server_config.json"));
    ASSERT_TRUE(shipped && shipped->is_object());
    for (auto it = shipped->begin(); it != shipped->end(); ++it) {
        const Json* def = ServerConfig::default_of(it.key());
        ASSERT_NE(def, nullptr) << it.key() << " is read by nobody";
        EXPECT_EQ(*def, it.value()) << it.key();
    }
    // The opposite direction: a default added to the table but not to the file fails here.
    for (const auto& e : ServerConfig::defaults()) {
        // The display name has one default per reader, so the file leaves it out.
        if (e.key == "server_name") continue;
        EXPECT_TRUE(shipped->contains(std::string(e.key))) << e.key;
    }
}

}  // namespace
}  // namespace tavri
